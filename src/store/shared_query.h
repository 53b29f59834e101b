#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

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
    // The same for a query that the engine is given in an equivalent form, which returns the
    // same rows in the same order faster: SqlText and the trace hold `sql`, the engine runs
    // `executed`.
    Recordset& Run(const DatabaseConnection& connection, std::string sql,
                   const std::string& executed);

    // The same for a query that a handler runs again and again with the same text (the drug list
    // of an initial, refilled at every choice): once a handler has counted its rows before
    // reading one, they are kept and given again for the same text on the same connection,
    // without the engine. The files are read-only, so the engine would give the same rows.
    Recordset& RunKept(const DatabaseConnection& connection, std::string sql);
    // The same, the engine given `executed` (same rows, same order) when the rows are not kept.
    Recordset& RunKept(const DatabaseConnection& connection, std::string sql,
                       const std::string& executed);

    // Called with every query as it runs (the driver's "trace sql").
    void SetTrace(Trace trace) { trace_ = std::move(trace); }
    // Called with every query that the engine is given in another form, with that form.
    using FormTrace = std::function<void(const DatabaseConnection&, const std::string& sql,
                                         const std::string& executed)>;
    void SetFormTrace(FormTrace trace) { formTrace_ = std::move(trace); }

  private:
    using KeptKey = std::pair<const DatabaseConnection*, std::string>;

    // SqlText := sql, a fresh SharedRecordset, the trace.
    void Begin(const DatabaseConnection& connection, std::string sql);
    // Opens SharedRecordset on the text the engine is given.
    Recordset& Open(const DatabaseConnection& connection, const std::string& executed);

    Trace trace_;
    FormTrace formTrace_;
    std::map<KeptKey, std::shared_ptr<const Recordset::KeptRows>> kept_;
};

}  // namespace zemorix::store
