#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    // `executed`. An empty `executed` (no other form, store/query_forms.h) runs `sql` itself.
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

    // A text that a handler will run kept later in the session (the drug list of the cleared
    // initial, at the first choice of an initial): ReadAhead runs it once the program is idle,
    // so that the handler finds its rows kept. `executed` is RunKept's form of it.
    struct ReadAheadText {
        const DatabaseConnection* connection;
        std::string sql;
        std::string executed;
    };
    // `text` is asked for when ReadAhead runs (the databases are open by then).
    void ReadAheadLater(std::function<ReadAheadText()> text) {
        readAhead_.push_back(std::move(text));
    }
    // Runs the texts asked for, each once, on result sets of its own (and reads the drugs' name
    // ranks of their connections, store/drug_name_ranks.h): SqlText, SharedRecordset
    // and the trace are left as they are. A text that fails is left to its handler, which
    // runs it and reports the failure.
    void ReadAhead();

    // Texts (as the engine is given them) that a handler runs next on a connection, in this
    // order, while it runs others on other connections (the search's drug and article lists
    // beside its disease lists): they run at once on a thread of their own, and Run gives their
    // rows when it comes to them, as the engine gave them. Until they have run, any use of the
    // connection waits. SqlText, the trace and SharedRecordset change only as Run changes
    // them; a text that fails, or one that Run meets out of this order, runs as it would have.
    void RunAhead(const DatabaseConnection& connection, std::vector<std::string> executed);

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
    // The rows that RunAhead kept for the text that the engine would be given next on the
    // connection; nullptr when there are none (and then none of the rest are kept either).
    std::shared_ptr<const Recordset::KeptRows> TakeRunAhead(const DatabaseConnection& connection,
                                                            const std::string& executed);
    // Keeps the rows of a text, within the limits of what is kept.
    void Keep(KeptKey key, std::shared_ptr<const Recordset::KeptRows> rows);

    Trace trace_;
    FormTrace formTrace_;
    std::map<KeptKey, std::shared_ptr<const Recordset::KeptRows>> kept_;
    std::vector<std::function<ReadAheadText()>> readAhead_;
    // Filled by the thread of RunAhead; read once the connection's background work has ended.
    struct RunAheadRows {
        std::vector<std::string> texts;
        std::vector<std::shared_ptr<const Recordset::KeptRows>> rows;  // nullptr: not run
        size_t next = 0;
    };
    std::map<const DatabaseConnection*, std::shared_ptr<RunAheadRows>> runAhead_;
};

}  // namespace zemorix::store
