#include "store/shared_query.h"

#include <string_view>

#include "store/sql_quote.h"
#include "store/store_error.h"

namespace zemorix::store {

namespace {

// Enough for every initial's list of a real reference many times over; a text typed by hand
// cannot make it grow without bound.
constexpr size_t kKeptQueries = 64;
constexpr size_t kKeptBytes = 64u << 20;

}  // namespace

void SharedQuery::Begin(const DatabaseConnection& connection, std::string sql) {
    SqlText = WithoutControlCharacters(std::move(sql));
    SharedRecordset = Recordset();
    if (trace_) {
        trace_(connection, SqlText);
    }
}

Recordset& SharedQuery::Run(const DatabaseConnection& connection, std::string sql) {
    Begin(connection, std::move(sql));
    return Open(connection, SqlText);
}

Recordset& SharedQuery::Run(const DatabaseConnection& connection, std::string sql,
                            const std::string& executed) {
    if (executed.empty()) {
        return Run(connection, std::move(sql));
    }
    Begin(connection, std::move(sql));
    if (formTrace_) {
        formTrace_(connection, SqlText, executed);
    }
    return Open(connection, executed);
}

Recordset& SharedQuery::RunKept(const DatabaseConnection& connection, std::string sql) {
    return RunKept(connection, sql, sql);
}

Recordset& SharedQuery::RunKept(const DatabaseConnection& connection, std::string sql,
                                const std::string& executed) {
    Begin(connection, std::move(sql));
    KeptKey key{&connection, SqlText};
    if (const auto found = kept_.find(key); found != kept_.end()) {
        SharedRecordset.Open(found->second);
        return SharedRecordset;
    }
    if (formTrace_ && executed != SqlText) {
        formTrace_(connection, SqlText, executed);
    }
    Recordset& rs = Open(connection, executed);
    rs.OnAllRowsKept([this, key = std::move(key)](std::shared_ptr<const Recordset::KeptRows> rows) {
        Keep(key, std::move(rows));
    });
    return rs;
}

void SharedQuery::Keep(KeptKey key, std::shared_ptr<const Recordset::KeptRows> rows) {
    if (rows->TextBytes() > kKeptBytes) {
        return;
    }
    if (kept_.size() >= kKeptQueries) {
        kept_.clear();
    }
    kept_[std::move(key)] = std::move(rows);
}

void SharedQuery::ReadAhead() {
    std::vector<std::function<ReadAheadText()>> texts = std::move(readAhead_);
    readAhead_.clear();
    for (const std::function<ReadAheadText()>& asked : texts) {
        try {
            const ReadAheadText text = asked();
            // The drugs' name ranks too, which the first search and the first brand
            // suggestions of the session would otherwise read; a failure is theirs to report.
            try {
                if (text.connection->InitialListCurrent()) {
                    text.connection->Statements().NameRanks();
                }
            } catch (const std::exception&) {
            }
            KeptKey key{text.connection, text.sql};
            if (kept_.contains(key)) {
                continue;
            }
            Recordset rs;
            rs.Open(text.connection->Statements(), text.executed);
            rs.OnAllRowsKept([&](std::shared_ptr<const Recordset::KeptRows> rows) {
                Keep(key, std::move(rows));
            });
            rs.RecordCount();
        } catch (const std::exception&) {
            // Its handler runs it again and tells the user.
        }
    }
}

void SharedQuery::RunAhead(const DatabaseConnection& connection,
                           std::vector<std::string> executed) {
    // The shared result set may still hold a statement of that connection.
    if (SharedRecordset.IsOpen()) {
        SharedRecordset.Close();
    }
    auto ahead = std::make_shared<RunAheadRows>();
    for (std::string& text : executed) {
        text = WithoutControlCharacters(std::move(text));
    }
    ahead->texts = std::move(executed);
    ahead->rows.resize(ahead->texts.size());
    runAhead_[&connection] = ahead;
    connection.RunInBackground([ahead](StatementCache& statements) {
        for (size_t i = 0; i < ahead->texts.size(); ++i) {
            Recordset rs;
            rs.Open(statements, ahead->texts[i]);  // a failure: this and the rest run later
            ahead->rows[i] = rs.KeepAll();
        }
    });
}

std::shared_ptr<const Recordset::KeptRows> SharedQuery::TakeRunAhead(
    const DatabaseConnection& connection, const std::string& executed) {
    const auto found = runAhead_.find(&connection);
    if (found == runAhead_.end()) {
        return nullptr;
    }
    connection.AwaitBackground();
    RunAheadRows& ahead = *found->second;
    std::shared_ptr<const Recordset::KeptRows> rows;
    if (ahead.next < ahead.texts.size() && ahead.texts[ahead.next] == executed) {
        rows = std::move(ahead.rows[ahead.next++]);
    }
    if (!rows || ahead.next == ahead.texts.size()) {
        runAhead_.erase(found);
    }
    return rows;
}

Recordset& SharedQuery::Open(const DatabaseConnection& connection, const std::string& given) {
    const std::string executed = WithoutControlCharacters(given);
    if (std::shared_ptr<const Recordset::KeptRows> rows = TakeRunAhead(connection, executed)) {
        SharedRecordset.Open(std::move(rows), connection.Statements());
        return SharedRecordset;
    }
    try {
        SharedRecordset.Open(connection.Statements(), executed);
    } catch (const QueryError& error) {
        const int code = sqlite3_errcode(connection.handle()) & 0xFF;
        if (code == SQLITE_ERROR &&
            std::string_view(error.what()).ends_with("（LIKE or GLOB pattern too complex）")) {
            // A pattern longer than the engine compares (50 000 bytes, a very long paste) can
            // only be found in a stored text longer still, and the searched columns hold no such
            // text: the query finds nothing. Its columns stay those of the query.
            SharedRecordset.Open(connection.Statements(),
                                 "select * from (" + executed + ") where 0");
            return SharedRecordset;
        }
        throw;
    }
    return SharedRecordset;
}

}  // namespace zemorix::store
