#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/gram_candidates.h"
#include "store/narrow_rows.h"

// The forms in which the engine is given the lists' queries. Each returns the same rows, in the
// same order, as the query text that a module composes (and that SqlText and the trace show):
// the same table, the same condition and the same order, only reached another way. A module
// writes only the text; QueryForms::Executed recognises it and picks its form, so what the forms
// know of the tables (their columns, indexes, pairs and sizes) stays in the store.
namespace zemorix::store {

class DatabaseConnection;

// "select * from TABLE where CONDITION order by ORDER" as: the keys of the matching rows
// sorted first, then the rows read by key in that order. Given the plain text, the engine's
// sorter copies every column of every matching row (several KB for a disease) before the
// first row comes back. Ties keep the order in which the rows are found, as they do in the
// plain text. With `narrow` lists (store/narrow_rows.h), only those columns are read, carried
// through the sort. `orderIndex`: an index of TABLE in ORDER's order (ties by key) that holds
// every column read; the rows are then found in that order, neither read nor sorted.
// `readFrom`: a copy of TABLE's read columns with its rowids (store/list_copy.h) in which the
// keys are found and sorted instead, where CONDITION and ORDER test only those columns.
std::string KeySorted(std::string_view table, std::string_view condition, std::string_view order,
                      const NarrowLists& narrow = {}, std::string_view orderIndex = {},
                      std::string_view readFrom = {});

// A search "select * from TABLE where CONDITION order by ORDER" of which one of `columns` must
// hold the literal parts of `key` ("like '%key%'", or "like 'key%'"): the rows that search_gram
// names are tested by the condition, then sorted by key as above. Without candidates,
// KeySorted alone. `withoutContains`: the condition without its contains-tests of the key on
// `columns`, tested instead where the candidates are exact (CandidateCondition).
std::string Prefiltered(std::string_view table, std::string_view condition, std::string_view order,
                        const std::vector<std::string_view>& columns, std::string_view key,
                        const NarrowLists& narrow = {},
                        std::optional<std::string_view> withoutContains = std::nullopt,
                        std::string_view orderIndex = {}, std::string_view readFrom = {});

// The drugs that search_gram names for `columns` and `key` and that CONDITION accepts, in table
// order, given by the reader in the order of their names' ranks (ties in table order): the rows
// of "select * from q_medicine where CONDITION order by name" for a text that scans the table,
// without the engine looking each rank up and sorting whole rows. Empty without candidates or
// without the narrow lists of q_medicine.
// `reach`: Scan reads the table in order, each row tested by PairMembership (an exact key), in
// place of looking the candidates up by key.
std::string ByDrugNameRank(std::string_view condition, const std::vector<std::string_view>& columns,
                           std::string_view key, const NarrowLists& narrow,
                           std::optional<std::string_view> withoutContains = std::nullopt,
                           CandidateReach reach = CandidateReach::LookUp,
                           std::string_view readFrom = {});

// The parts of a list's query text, as RecogniseListQuery finds them in one of these shapes:
//   select * from TABLE where CONDITION [order by ORDER]
//   select * from (select * from TABLE where WITHIN) where CONDITION [order by ORDER]
// where CONDITION is one or more "COLUMN like 'PATTERN'" joined by "or", all with one pattern:
// '%KEY%' (contains) or 'KEY%' (begins with). Texts are kept as written (`within` unescaped
// nowhere); `key` is the pattern's value with its doubled quotes undone.
struct ListQuery {
    std::string table;
    std::string within;  // empty: not nested
    std::string condition;
    std::string order;  // empty: no "order by"
    std::vector<std::string> columns;
    std::string key;
    bool contains = false;
};
std::optional<ListQuery> RecogniseListQuery(std::string_view sql);

// The forms on a connection: Prefiltered where the database holds character pairs built from its
// current rows, else KeySorted; the rows of the diseases, whose long texts the lists never read,
// given by the engine with the columns the lists read only (the others read when asked).
class QueryForms {
  public:
    // The form in which the engine is given `sql`, a list's query text; "" when the text itself
    // is the form to run (a small table, a shape not recognised, no faster form).
    std::string Executed(const DatabaseConnection& connection, std::string_view sql) const;
    // Whether the table of a list's query text is large enough for the forms
    // (store/table_size.h): below that, a query takes less time than handing it to a thread of
    // its own. False for a text that is not a list's query.
    bool Large(const DatabaseConnection& connection, std::string_view sql) const;

  private:
    std::string KeySorted(const DatabaseConnection& connection, std::string_view table,
                          std::string_view condition, std::string_view order) const;
    // `withoutContains` as for Prefiltered.
    std::string Filtered(const DatabaseConnection& connection, std::string_view table,
                         std::string_view condition, std::string_view order,
                         const std::vector<std::string_view>& columns, std::string_view key,
                         std::optional<std::string_view> withoutContains = std::nullopt) const;
    // What the forms need to know of a table, read once: the files are read-only.
    struct TableShape {
        long long largestKey = 0;  // of its rows
        NarrowLists narrow;
        // An index on the name alone, in the column's own collation, that holds every column
        // the lists read (KeySorted's orderIndex); empty when there is none.
        std::string nameIndex;
        std::vector<std::string> columns;  // as "select *" names them; for a narrow table only
    };
    const TableShape& Shape(const DatabaseConnection& connection, std::string_view table) const;
    // A small table's query (store/table_size.h) as "select * from TABLE where CONDITION order
    // by ORDER", the form the engine plans itself (the same rows as the composed text); else "".
    std::string PlainWhenSmall(const TableShape& shape, std::string_view table,
                               std::string_view condition, std::string_view order) const;
    // Whether an exact key's pairs name about as many entries as the table has rows or more:
    // the table is then read whole rather than row by row by key.
    static bool ManyCandidates(const DatabaseConnection& connection, const TableShape& shape,
                               std::string_view table, const std::vector<std::string_view>& columns,
                               std::string_view key);
    // The copy of TABLE's read columns to find the keys in, when it is current and `tested` and
    // `order` name no other column of the table; else "".
    static std::string CopyToRead(const DatabaseConnection& connection, const TableShape& shape,
                                  std::string_view table, std::string_view tested,
                                  std::string_view order);
    static std::string SortKey(const DatabaseConnection& connection, std::string_view table,
                               std::string_view order);

    mutable std::map<std::pair<const DatabaseConnection*, std::string>, TableShape> shapes_;
};

}  // namespace zemorix::store
