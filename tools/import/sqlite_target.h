#pragma once

#include <functional>
#include <string>
#include <vector>

#include "import/jet_value.h"
#include "store/sqlite_handles.h"

namespace zemorix::import {

struct TargetColumn {
    std::string name;
    SqlType type = SqlType::Text;
    bool pinyin = false;  // declared COLLATE PINYIN
};

// A new SQLite file, written in one transaction without a journal. The program opens its
// databases read-only, so the file must be whole when it is closed: Finish() commits, compacts
// and flushes it to disk. Throws ImportError for any failure of the engine.
class SqliteTarget {
  public:
    // Creates the file (the caller has removed any file of that name).
    explicit SqliteTarget(std::string path);

    // Creates a table and makes it the one that Insert() fills.
    void CreateTable(const std::string& name, const std::vector<TargetColumn>& columns);
    // Makes a table created otherwise the one that Insert() fills.
    void PrepareInsert(const std::string& table, size_t columnCount);
    void Insert(const std::vector<JetValue>& row);

    void Execute(const std::string& sql);
    // Runs a statement whose failure the caller reports and passes over; returns the engine's
    // message, empty on success.
    std::string TryExecute(const std::string& sql);

    // Commits and compacts the file; `afterCompaction`, when given, then writes more in a
    // transaction of its own (what must not be renumbered by the compaction) before the file
    // is closed and flushed.
    void Finish(const std::function<void(sqlite3*)>& afterCompaction = {});

  private:
    [[noreturn]] void Fail(const std::string& what) const;

    std::string path_;
    store::SqliteHandle db_;
    store::StatementHandle insert_;
    size_t columnCount_ = 0;
};

// An SQL identifier in double quotes, so that Jet's names with blanks and other characters
// stay names.
std::string QuoteIdentifier(const std::string& name);

}  // namespace zemorix::import
