#include "store/shared_query.h"

namespace zemorix::store {

Recordset& SharedQuery::Run(const DatabaseConnection& connection, std::string sql) {
    SqlText = std::move(sql);
    SharedRecordset = Recordset();
    if (trace_) {
        trace_(connection, SqlText);
    }
    SharedRecordset.Open(connection.handle(), SqlText);
    return SharedRecordset;
}

Recordset& SharedQuery::Run(const DatabaseConnection& connection, std::string sql,
                            const std::string& executed) {
    SqlText = std::move(sql);
    SharedRecordset = Recordset();
    if (trace_) {
        trace_(connection, SqlText);
    }
    if (formTrace_) {
        formTrace_(connection, SqlText, executed);
    }
    SharedRecordset.Open(connection.handle(), executed);
    return SharedRecordset;
}

}  // namespace zemorix::store
