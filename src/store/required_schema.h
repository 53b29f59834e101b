#pragma once

#include "store/connection_string.h"
#include "store/database_connection.h"

#include <string_view>
#include <vector>

namespace zemorix::store {

// A table the program reads: the columns it reads by name, and how many columns its positional
// reads need.
struct RequiredTable {
    Database database;
    std::string_view name;
    int positionalColumns;
    std::vector<std::string_view> columns;
};
const std::vector<RequiredTable>& RequiredTables();

// Checks that the database holds every table and column the program reads from it, and that
// the first row of each table can be read. A database that lacks one fails here, at start-up,
// with a StartupError naming the file and what to do, not on a user's click later.
void CheckRequiredSchema(const DatabaseConnection& connection, Database database);

}  // namespace zemorix::store
