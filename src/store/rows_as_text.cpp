/*
 * Runs one query through a Recordset and renders it as text lines for comparison. Entry 0 holds
 * the column names, and each later entry holds one row.
 */
#include "store/rows_as_text.h"

#include "store/recordset.h"
#include "store/store_error.h"

namespace zemorix::store {

std::vector<std::string> RowsAsText(sqlite3* db, const std::string& sql) {
    // The header entry exists before Open, so a query that fails at once still gives an empty
    // header and then its "error: " line.
    std::vector<std::string> rows(1);
    try {
        Recordset rs;
        rs.Open(db, sql);
        for (int c = 0; c < rs.FieldCount(); ++c) {
            rows[0] += rs.FieldName(c) + "|";
        }
        for (; !rs.EndOfSet(); rs.MoveNext()) {
            std::string row;
            for (int c = 0; c < rs.FieldCount(); ++c) {
                row += rs.IsNull(c) ? "<null>|" : rs.Field(c) + "|";
            }
            rows.push_back(std::move(row));
        }
    } catch (const QueryError& error) {
        rows.push_back(std::string("error: ") + error.what());
    }
    return rows;
}

}  // namespace zemorix::store
