#include "store/table_size.h"

#include <sqlite3.h>

#include <atomic>
#include <limits>
#include <string>

#include "store/database_connection.h"
#include "store/statement_cache.h"

namespace zemorix::store {

namespace {

// A few hundred rows: the sample's size.
std::atomic<size_t> plainBelowRows{500};

}  // namespace

void SetPlainBelowRows(size_t rows) {
    plainBelowRows = rows;
}

bool LargeForForms(long long largestRowid) {
    return largestRowid >= static_cast<long long>(plainBelowRows.load());
}

long long LargestRowid(const DatabaseConnection& connection, std::string_view table) {
    const StatementCache::Lease largest =
        connection.Statements().Prepare("select max(rowid) from " + std::string(table));
    // An empty table gives NULL: no rows, read at once.
    return largest && sqlite3_step(largest.get()) == SQLITE_ROW
               ? sqlite3_column_int64(largest.get(), 0)
               : std::numeric_limits<long long>::max();
}

}  // namespace zemorix::store
