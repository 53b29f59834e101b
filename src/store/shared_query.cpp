#include "store/shared_query.h"

#include <string_view>

#include "store/store_error.h"

namespace zemorix::store {

Recordset& SharedQuery::Run(const DatabaseConnection& connection, std::string sql) {
    SqlText = std::move(sql);
    SharedRecordset = Recordset();
    if (trace_) {
        trace_(connection, SqlText);
    }
    try {
        SharedRecordset.Open(connection.Statements(), SqlText);
    } catch (const QueryError& error) {
        const int code = sqlite3_errcode(connection.handle()) & 0xFF;
        if (code == SQLITE_ERROR &&
            std::string_view(error.what()) == "LIKE or GLOB pattern too complex") {
            // A pattern longer than the engine compares (50 000 bytes, a very long paste) can
            // only be found in a stored text longer still, and the searched columns hold no such
            // text: the query finds nothing. Its columns stay those of the query.
            SharedRecordset.Open(connection.Statements(),
                                 "select * from (" + SqlText + ") where 0");
            return SharedRecordset;
        }
        throw;
    }
    return SharedRecordset;
}

}  // namespace zemorix::store
