#include "search/engine_forms.h"

#include "store/database_connection.h"
#include "store/gram_candidates.h"
#include "store/initial_list.h"

namespace zemorix::search {

std::string KeySorted(std::string_view table, std::string_view condition, std::string_view order) {
    // "limit -1" (no limit) keeps the inner order, which the engine would otherwise be free to
    // drop; "cross join" keeps the sorted keys as the outer loop.
    const std::string t(table);
    return "select t.* from (select rowid as zemorix_key from " + t + " where " +
           std::string(condition) + " order by " + std::string(order) +
           " limit -1) as k cross join " + t + " as t on t.rowid = k.zemorix_key";
}

std::string Prefiltered(std::string_view table, std::string_view condition, std::string_view order,
                        const std::vector<std::string_view>& columns, std::string_view key) {
    const std::string candidates = store::GramCandidates(table, columns, key);
    if (candidates.empty()) {
        return KeySorted(table, condition, order);
    }
    return KeySorted(table, "rowid in (" + candidates + ") and (" + std::string(condition) + ")",
                     order);
}

std::string QueryForms::Filtered(const store::DatabaseConnection& connection,
                                 std::string_view table, std::string_view condition,
                                 std::string_view order,
                                 const std::vector<std::string_view>& columns,
                                 std::string_view key) {
    // Drugs by name: by their names' ranks, where they are ready (the same order: equal ranks
    // exactly for names PINYIN finds equal, and the rows found in the same order).
    const std::string sortKey =
        table == "q_medicine" && order == "name" && connection.InitialListCurrent()
            ? std::string(store::kDrugNameRankKey)
            : std::string(order);
    return connection.SearchGramsCurrent() ? Prefiltered(table, condition, sortKey, columns, key)
                                           : KeySorted(table, condition, sortKey);
}

}  // namespace zemorix::search
