#pragma once

#include "store/connection_string.h"
#include "store/database_connection.h"

namespace zemorix::store {

// Checks that the database holds every table and column the program reads from it, and that
// the first row of each table can be read. A database that lacks one fails here, at start-up,
// with a StartupError naming the file and what to do, not on a user's click later.
void CheckRequiredSchema(const DatabaseConnection& connection, Database database);

}  // namespace zemorix::store
