#include "search/engine_forms.h"

#include "store/database_connection.h"
#include "store/gram_candidates.h"
#include "store/initial_list.h"
#include "store/narrow_rows.h"
#include "store/table_size.h"

namespace zemorix::search {

std::string KeySorted(std::string_view table, std::string_view condition, std::string_view order,
                      const store::NarrowLists& narrow, std::string_view orderIndex) {
    // "limit -1" (no limit) keeps the inner order, which the engine would otherwise be free to
    // drop; "cross join" keeps the sorted keys as the outer loop.
    const std::string t(table);
    const std::string walked =
        orderIndex.empty() ? std::string() : " indexed by " + std::string(orderIndex);
    const std::string keys = "(select rowid as zemorix_key" + narrow.inner + " from " + t + walked +
                             " where " + std::string(condition) + " order by " +
                             std::string(order) + " limit -1) as k";
    if (!narrow.outer.empty()) {
        return "select " + narrow.outer + " from " + keys;
    }
    return "select t.* from " + keys + " cross join " + t + " as t on t.rowid = k.zemorix_key";
}

std::string Prefiltered(std::string_view table, std::string_view condition, std::string_view order,
                        const std::vector<std::string_view>& columns, std::string_view key,
                        const store::NarrowLists& narrow,
                        std::optional<std::string_view> withoutContains,
                        std::string_view orderIndex) {
    const std::string where =
        store::CandidateCondition(table, condition, columns, key, withoutContains);
    return KeySorted(table, where.empty() ? condition : where, order, narrow, orderIndex);
}

std::string ByDrugNameRank(std::string_view condition, const std::vector<std::string_view>& columns,
                           std::string_view key, const store::NarrowLists& narrow,
                           std::optional<std::string_view> withoutContains) {
    const std::string where =
        store::CandidateCondition("q_medicine", condition, columns, key, withoutContains);
    if (where.empty() || narrow.outerByDrugNameRank.empty()) {
        return "";
    }
    return "select " + narrow.outerByDrugNameRank + " from (select rowid as zemorix_key" +
           narrow.inner + " from q_medicine where " + where + " order by rowid limit -1) as k";
}

namespace {

// An index of TABLE on its name alone, ascending and whole, in the collation the column declares
// (the order of "order by name", ties by key); "" when there is none.
std::string NameIndex(const store::DatabaseConnection& connection, std::string_view table) {
    const std::string t(table);
    const char* declared = nullptr;
    if (sqlite3_table_column_metadata(connection.handle(), nullptr, t.c_str(), "name", nullptr,
                                      &declared, nullptr, nullptr, nullptr) != SQLITE_OK ||
        declared == nullptr) {
        return "";
    }
    const std::string collation(declared);
    const store::StatementCache::Lease indexes = connection.Statements().Prepare(
        "select l.name from pragma_index_list('" + t +
        "') as l where l.partial = 0 and (select count(*) from pragma_index_xinfo(l.name) "
        "where key = 1) = 1 and exists (select 1 from pragma_index_xinfo(l.name) where key = 1 "
        "and name = 'name' and \"desc\" = 0 and coll = ?1 collate nocase)");
    sqlite3_bind_text(indexes.get(), 1, collation.c_str(), -1, SQLITE_TRANSIENT);
    std::string found;
    if (sqlite3_step(indexes.get()) == SQLITE_ROW) {
        found = reinterpret_cast<const char*>(sqlite3_column_text(indexes.get(), 0));
    }
    sqlite3_reset(indexes.get());
    return found;
}

}  // namespace

const QueryForms::TableShape& QueryForms::Shape(const store::DatabaseConnection& connection,
                                                std::string_view table) const {
    auto [at, added] = shapes_.try_emplace({&connection, std::string(table)});
    if (!added) {
        return at->second;
    }
    TableShape& shape = at->second;
    shape.largestKey = store::LargestRowid(connection, table);
    // The columns that the search's lists read. A disease's row holds several KB of texts on
    // pages of their own, and a list of thousands of drugs would otherwise visit each row twice
    // (to test it, then to read it in the sorted order).
    std::vector<std::string_view> read;
    if (table == "d_disease") {
        read = {"name"};
        shape.nameIndex = NameIndex(connection, table);
    } else if (table == "q_medicine") {
        read = {"id", "name", "brand_name"};
    } else {
        return shape;
    }
    const store::StatementCache::Lease whole =
        connection.Statements().Prepare("select * from " + std::string(table));
    std::vector<std::string> columns;
    for (int i = 0; i < sqlite3_column_count(whole.get()); ++i) {
        columns.emplace_back(sqlite3_column_name(whole.get(), i));
    }
    shape.narrow = store::NarrowSelectLists(table, columns, read);
    return shape;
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

std::string QueryForms::PlainWhenSmall(const TableShape& shape, std::string_view table,
                                       std::string_view condition, std::string_view order) const {
    if (store::LargeForForms(shape.largestKey)) {
        return "";
    }
    return "select * from " + std::string(table) + " where " + std::string(condition) +
           " order by " + std::string(order);
}

bool QueryForms::Large(const store::DatabaseConnection& connection, std::string_view table) const {
    return store::LargeForForms(Shape(connection, table).largestKey);
}

std::string QueryForms::KeySorted(const store::DatabaseConnection& connection,
                                  std::string_view table, std::string_view condition,
                                  std::string_view order) const {
    const TableShape& shape = Shape(connection, table);
    if (std::string plain = PlainWhenSmall(shape, table, condition, order); !plain.empty()) {
        return plain;
    }
    return search::KeySorted(table, condition, SortKey(connection, table, order), shape.narrow);
}

std::string QueryForms::Filtered(const store::DatabaseConnection& connection,
                                 std::string_view table, std::string_view condition,
                                 std::string_view order,
                                 const std::vector<std::string_view>& columns, std::string_view key,
                                 std::optional<std::string_view> withoutContains) const {
    const TableShape& shape = Shape(connection, table);
    if (std::string plain = PlainWhenSmall(shape, table, condition, order); !plain.empty()) {
        return plain;
    }
    const std::string sortKey = SortKey(connection, table, order);
    const store::NarrowLists& narrow = shape.narrow;
    if (sortKey == store::kDrugNameRankKey && connection.SearchGramsCurrent()) {
        if (std::string ranked = ByDrugNameRank(condition, columns, key, narrow, withoutContains);
            !ranked.empty()) {
            return ranked;
        }
    }
    // A key of a character or two names many rows: walking the names' index in order reads
    // none of them and sorts nothing (a longer key's few rows are found faster by their keys).
    const std::string_view walked =
        sortKey == "name" && store::GramCandidatesExact(key) ? shape.nameIndex : "";
    return connection.SearchGramsCurrent() ? Prefiltered(table, condition, sortKey, columns, key,
                                                         narrow, withoutContains, walked)
                                           : search::KeySorted(table, condition, sortKey, narrow);
}

}  // namespace zemorix::search
