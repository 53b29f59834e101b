#include "store/shared_query.h"

namespace zemorix::store {

Recordset& SharedQuery::Run(const DatabaseConnection& connection, std::string sql) {
    SqlText = std::move(sql);
    SharedRecordset = Recordset();
    if (trace_) {
        trace_(connection, SqlText);
    }
    SharedRecordset.Open(connection.Statements(), SqlText);
    return SharedRecordset;
}

}  // namespace zemorix::store
