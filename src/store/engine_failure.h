#pragma once

#include <sqlite3.h>

#include <string>

namespace zemorix::store {

// What the user reads when the engine refuses or cannot finish a query on `db` (`rc` its result
// code): in Chinese, naming the file where the file is at fault and saying what to do, with the
// engine's own words in brackets.
std::string DescribeEngineFailure(sqlite3* db, int rc);

// The same for a database file that cannot be opened at start-up: the cause in Chinese, with
// what to do, and the engine's words in brackets.
std::string DescribeOpenFailure(const std::string& engineMessage);

}  // namespace zemorix::store
