#pragma once

#include <sqlite3.h>

#include <string>

#include "store/sqlite_handles.h"

namespace zemorix::store {

// One open, read-only database. Opening checks the file, the meta table and the password
// and throws StartupError naming the file and the cause.
class DatabaseConnection {
  public:
    DatabaseConnection(std::string name, const std::string& connectionString);

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    sqlite3* handle() const { return db_.get(); }

    // A value of the meta table ("" when absent).
    std::string Meta(const std::string& key) const;

  private:
    std::string name_;
    std::string path_;
    SqliteHandle db_;
};

}  // namespace zemorix::store
