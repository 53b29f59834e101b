#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zemorix::import {

// The indexes that the program's queries can use, for one database ("ktrx02", "ktrx03",
// "ktrx04"), as CREATE INDEX statements. The importer runs them after the rows are in and
// skips, with a warning, one whose table or column the imported file lacks.
std::vector<std::string> IndexStatements(std::string_view database);

}  // namespace zemorix::import
