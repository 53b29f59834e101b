#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zemorix::store {

// A form of "select * from TABLE …" whose rows the engine gives with only some of their
// columns. Every column of a result row is read from the file, and a disease's long texts lie
// on pages of their own, so a list that shows a thousand names would otherwise read megabytes
// it never uses. The form's first result column is the row's key; then come the table's
// columns in order, each either read or a null standing for a column read later.
// A Recordset opened on such a form reads exactly as the `select *`: same column names, same
// values; a column read later is looked up by the row's key when it is asked for.

// The select lists of such a form, `select OUTER from (select rowid as zemorix_key INNER from
// TABLE where … order by …) as k`: the inner query carries the read columns through its sort,
// so no row is visited twice. `columns` are the table's (in its order), `read` those given by
// the engine (compared without regard to ASCII case). Both empty when the table has a column
// that would hide its key (rowid, oid, _rowid_): use the whole row then.
struct NarrowLists {
    std::string inner;  // ", "name", …" after the key
    std::string outer;
    // The same outer list for an inner query whose rows come in table (rowid) order and that
    // the reader gives in the order of the drugs' name ranks (store/drug_name_ranks.h), ties
    // in the order found: what "order by" the rank key gives, sorted by the program. Only
    // for q_medicine.
    std::string outerByDrugNameRank;
};
NarrowLists NarrowSelectLists(std::string_view table, const std::vector<std::string>& columns,
                              const std::vector<std::string_view>& read);

// How a result's columns stand for the table's row, read from the result's column names.
struct NarrowLayout {
    std::string table;
    std::vector<std::string> columns;  // as `select *` names them
    std::vector<int> at;               // the result column of each, -1: read later by key
    bool byDrugNameRank = false;       // the rows to be given in their names' rank order
};
// Empty when the result is no narrow form.
std::optional<NarrowLayout> ReadNarrowLayout(const std::vector<std::string>& resultColumns);

// The look-up of one column of one row by its key (?1).
std::string LaterColumnQuery(std::string_view table, std::string_view column);

}  // namespace zemorix::store
