#include "search/engine_forms.h"

#include <atomic>

#include "store/database_connection.h"
#include "store/gram_candidates.h"
#include "store/initial_list.h"
#include "store/narrow_rows.h"

namespace zemorix::search {

namespace {

// Below a few hundred rows (the sample's size), preparing the forms costs more than they save.
std::atomic<size_t> plainBelowRows{500};

}  // namespace

void SetPlainBelowRows(size_t rows) {
    plainBelowRows = rows;
}

std::string KeySorted(std::string_view table, std::string_view condition, std::string_view order,
                      std::string_view select) {
    // "limit -1" (no limit) keeps the inner order, which the engine would otherwise be free to
    // drop; "cross join" keeps the sorted keys as the outer loop.
    const std::string t(table);
    return "select " + std::string(select) + " from (select rowid as zemorix_key from " + t +
           " where " + std::string(condition) + " order by " + std::string(order) +
           " limit -1) as k cross join " + t + " as t on t.rowid = k.zemorix_key";
}

std::string Prefiltered(std::string_view table, std::string_view condition, std::string_view order,
                        const std::vector<std::string_view>& columns, std::string_view key,
                        std::string_view select) {
    const std::string candidates = store::GramCandidates(table, columns, key);
    if (candidates.empty()) {
        return KeySorted(table, condition, order, select);
    }
    return KeySorted(table, "rowid in (" + candidates + ") and (" + std::string(condition) + ")",
                     order, select);
}

std::string QueryForms::SelectList(const store::DatabaseConnection& connection,
                                   std::string_view table) {
    // A disease's row holds several KB of texts on pages of their own; the search's lists read
    // its name only. Drugs and articles are short rows: reading them whole costs less than
    // looking a column up again.
    if (table != "d_disease") {
        return "t.*";
    }
    const store::StatementCache::Lease whole =
        connection.Statements().Prepare("select * from " + std::string(table));
    std::vector<std::string> columns;
    for (int i = 0; i < sqlite3_column_count(whole.get()); ++i) {
        columns.emplace_back(sqlite3_column_name(whole.get(), i));
    }
    const std::string narrow = store::NarrowSelectList("t", table, columns, {"id", "name", "py"});
    return narrow.empty() ? "t.*" : narrow;
}

std::string QueryForms::SortKey(const store::DatabaseConnection& connection, std::string_view table,
                                std::string_view order) {
    // Drugs by name: by their names' ranks, where they are ready (the same order: equal ranks
    // exactly for names PINYIN finds equal, and the rows found in the same order), without
    // reading the names or comparing them.
    return table == "q_medicine" && order == "name" && connection.InitialListCurrent()
               ? std::string(store::kDrugNameRankKey)
               : std::string(order);
}

std::string QueryForms::PlainWhenSmall(const store::DatabaseConnection& connection,
                                       std::string_view table, std::string_view condition,
                                       std::string_view order) const {
    auto [at, added] = rows_.try_emplace({&connection, std::string(table)}, 0);
    if (added) {
        const store::StatementCache::Lease largest =
            connection.Statements().Prepare("select max(rowid) from " + std::string(table));
        at->second = sqlite3_step(largest.get()) == SQLITE_ROW
                         ? sqlite3_column_int64(largest.get(), 0)
                         : static_cast<long long>(plainBelowRows.load());
    }
    if (at->second >= static_cast<long long>(plainBelowRows.load())) {
        return "";
    }
    return "select * from " + std::string(table) + " where " + std::string(condition) +
           " order by " + std::string(order);
}

std::string QueryForms::KeySorted(const store::DatabaseConnection& connection,
                                  std::string_view table, std::string_view condition,
                                  std::string_view order) const {
    if (std::string plain = PlainWhenSmall(connection, table, condition, order); !plain.empty()) {
        return plain;
    }
    return search::KeySorted(table, condition, SortKey(connection, table, order),
                             SelectList(connection, table));
}

std::string QueryForms::Filtered(const store::DatabaseConnection& connection,
                                 std::string_view table, std::string_view condition,
                                 std::string_view order,
                                 const std::vector<std::string_view>& columns,
                                 std::string_view key) const {
    if (std::string plain = PlainWhenSmall(connection, table, condition, order); !plain.empty()) {
        return plain;
    }
    const std::string sortKey = SortKey(connection, table, order);
    const std::string select = SelectList(connection, table);
    return connection.SearchGramsCurrent()
               ? Prefiltered(table, condition, sortKey, columns, key, select)
               : search::KeySorted(table, condition, sortKey, select);
}

}  // namespace zemorix::search
