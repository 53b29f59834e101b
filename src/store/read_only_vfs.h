#pragma once

#include <string>

#include "store/sqlite_handles.h"

namespace zemorix::store {

// Opens the database file at `path` so that nothing is ever written into it or beside it: no
// journal, log or shared-memory file, in a writable folder as on read-only media. A rollback
// journal or write-ahead log that a writer left beside the file is read, never applied: the
// rows are those of the last committed state. Returns the result of sqlite3_open_v2; `db`
// holds the connection, also on failure (for its message). Throws OverlayError when such a
// journal or log cannot be read.
int OpenReadOnly(const std::string& path, SqliteHandle& db);

// Whether the main database file of `db` was cut, refilled or rewritten in place since it was
// opened (its size or modification time differ). From then on every read of it fails.
bool ChangedSinceOpened(sqlite3* db);

// The size of the open main database as SQLite sees it (through a journal or log beside it),
// and its first `length` bytes; false when they cannot be read.
bool ReadDatabaseHead(sqlite3* db, std::string& head, size_t length, sqlite3_int64& size);

}  // namespace zemorix::store
