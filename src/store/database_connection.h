#pragma once

#include <sqlite3.h>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "store/derived_check.h"
#include "store/sqlite_handles.h"
#include "store/statement_cache.h"

namespace zemorix::store {

// One open, read-only database. Opening checks the file, the meta table and the password
// and throws StartupError naming the file and the cause.
//
// The file is opened immutable: nothing is ever written beside it (no journal, WAL or
// shared-memory file) and read-only folders and media work. It is read through its file
// descriptor, never a memory map, and a change of the file under the running program (cut short,
// rewritten in place) makes every later read fail with a message that says so.
// When its PINYIN indexes were built with another name comparison than this program's (another
// ICU, another revision of ours; meta.collation tells), they would lead look-ups astray, so the
// database is copied into memory and those indexes are rebuilt there; the file stays untouched.
class DatabaseConnection {
  public:
    DatabaseConnection(std::string name, const std::string& connectionString);

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    sqlite3* handle() const {
        AwaitBackground();
        return db_.get();
    }

    // The statements kept for reuse on this connection.
    StatementCache& Statements() const {
        AwaitBackground();
        return *statements_;
    }

    // Runs `work` on this connection's statements on a thread of its own. Until it has ended,
    // every use of the connection through this object (its handle, its statements, Meta, more
    // work) waits for it: one thread at a time. What `work` throws is dropped; it reports its
    // own outcome.
    void RunInBackground(std::function<void(StatementCache&)> work) const;
    // Waits for that work to end; returns at once when there is none.
    void AwaitBackground() const {
        if (background_.valid()) {
            background_.get();
        }
    }

    // A value of the meta table ("" when absent).
    std::string Meta(const std::string& key) const;

    // True when the PINYIN indexes had to be rebuilt in an in-memory copy.
    bool RebuiltInMemory() const { return rebuiltInMemory_; }

    // Starts the check of the derived tables against the rows the file holds, in the background
    // (once; later calls do nothing). It reads the large tables through, so the desktop starts
    // it once its window is on screen; the first query that needs its answer starts it anyway.
    void StartDerivedCheck() const;

    // True when the search's character pairs were built from the rows the file holds now (their
    // sources' fingerprints); otherwise the search must not use them. Waits for the check when it
    // has not finished yet.
    bool SearchGramsCurrent() const { return DerivedCurrent().searchGrams; }

    // True when the drug list of an initial, ready in initial_list, was built from the rows the
    // file holds now with this program's name comparison. Waits for the check as above.
    bool InitialListCurrent() const { return DerivedCurrent().initialList; }

    // True when `table` has a copy of the lists' columns (store/list_copy.h) that mirrors its
    // rows, columns and indexes now. Waits for the check as above.
    bool ListCopyCurrent(std::string_view table) const;

  private:
    const DerivedTablesCurrent& DerivedCurrent() const;

    std::string name_;
    std::string path_;
    SqliteHandle db_;
    std::unique_ptr<StatementCache> statements_;  // after db_: finalized before it is closed
    bool rebuiltInMemory_ = false;
    // Held apart so that the connection stays movable.
    std::unique_ptr<std::once_flag> derivedStarted_ = std::make_unique<std::once_flag>();
    mutable std::shared_future<DerivedTablesCurrent> derivedCurrent_;
    // Last, so that it is destroyed first: the destructor waits for the work to end before the
    // statements and the connection go.
    mutable std::future<void> background_;
};

}  // namespace zemorix::store
