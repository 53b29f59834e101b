#pragma once

#include <string>
#include <string_view>

namespace zemorix::store {

class DatabaseConnection;

// The form in which the engine is given a join of two tables that a window composes,
//   select * from (select A.X,B.Y,… from A,B where A.K=B.L)CONDITION
// every column of the inner select named with its table: each table whose copy
// (store/list_copy.h) is current and holds every column that the join names of it is read from
// the copy, under the table's own name. A copy keeps its source's rowids, declared columns and
// indexes on them, so the engine joins the same rows in the same order; it only reads short rows
// side by side instead of walking the long texts that come before them in the table (a package
// insert's population columns stand behind a dozen other texts). "" when the text has another
// shape or no table is read from a copy: the text itself is then run.
std::string JoinedFromCopies(const DatabaseConnection& connection, std::string_view sql);

}  // namespace zemorix::store
