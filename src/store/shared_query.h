#pragma once

#include <functional>
#include <string>

#include "store/database_connection.h"
#include "store/recordset.h"

namespace zemorix::store {

// The one query text and the one result set that every window shares. Each query is first
// composed into SqlText, then a new SharedRecordset replaces the previous one.
class SharedQuery {
  public:
    using Trace = std::function<void(const DatabaseConnection&, const std::string&)>;

    std::string SqlText;
    Recordset SharedRecordset;

    // SqlText := sql; runs it on the connection into SharedRecordset and returns that.
    // Throws QueryError with the engine's message.
    Recordset& Run(const DatabaseConnection& connection, std::string sql);

    // Called with every query as it runs (the driver's "trace sql").
    void SetTrace(Trace trace) { trace_ = std::move(trace); }

  private:
    Trace trace_;
};

}  // namespace zemorix::store
