#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

namespace zemorix::store {

// Every row of a query as the program reads it (a Recordset: narrow forms and kept rows
// included), every column as text or "<null>", each followed by "|", with the column names
// first; a query that fails gives its message after the rows read. For comparing what two texts
// give: the tests of the engine forms and the benchmark's check of them.
std::vector<std::string> RowsAsText(sqlite3* db, const std::string& sql);

}  // namespace zemorix::store
