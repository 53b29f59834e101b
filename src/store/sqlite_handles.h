#pragma once

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zemorix::store {

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Throws the engine's last error on `db`, after `what` (the text or table it concerned).
[[noreturn]] inline void ThrowEngineError(sqlite3* db, const std::string& what) {
    throw std::runtime_error(what + ": " + sqlite3_errmsg(db));
}

// `sql` prepared on `db`; a text the engine refuses throws, naming the text and the cause.
inline StatementHandle PrepareOrThrow(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) !=
        SQLITE_OK) {
        ThrowEngineError(db, sql);
    }
    return StatementHandle(raw);
}

// Whether `db` holds a table named `table`.
inline bool TableExists(sqlite3* db, std::string_view table) {
    StatementHandle probe =
        PrepareOrThrow(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    sqlite3_bind_text(probe.get(), 1, table.data(), static_cast<int>(table.size()),
                      SQLITE_TRANSIENT);
    return sqlite3_step(probe.get()) == SQLITE_ROW;
}

}  // namespace zemorix::store
