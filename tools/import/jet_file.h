#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "import/jet_value.h"

namespace zemorix::import {

struct JetColumn {
    std::string name;
    int jetType = 0;
    SqlType sqlType = SqlType::Text;
};

class JetTable;

// Throws ImportError, in the user's words, when `path` is missing, a folder, no regular file or
// unreadable.
void CheckSourceFile(const std::string& path);

// One Jet 3, Jet 4 or ACE file, open for reading through libmdb. A database password does not
// matter: it only gates Access's own engine, the pages are not encrypted by it.
class JetFile {
  public:
    // Throws ImportError when the file is missing, is not a Jet file, or its catalogue cannot
    // be read.
    explicit JetFile(const std::string& path);
    ~JetFile();
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    const std::string& path() const;
    // "Jet 3", "Jet 4", "ACE 12", ...
    std::string Version() const;
    // The user tables, in catalogue order (system tables and linked tables left out).
    const std::vector<std::string>& TableNames() const;
    // Opens a table for reading; throws ImportError when its definition cannot be read. The
    // table must not outlive the file, and one table is read at a time.
    std::unique_ptr<JetTable> OpenTable(const std::string& name) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The rows of one table, read front to back.
class JetTable {
  public:
    ~JetTable();
    JetTable(const JetTable&) = delete;
    JetTable& operator=(const JetTable&) = delete;

    const std::string& name() const;
    // In the table's own order, the order that positional reads rely on.
    const std::vector<JetColumn>& columns() const;
    // The row count that the table definition records.
    std::uint64_t RecordedRows() const;
    // Reads the next row, one value per column; false after the last row. Throws ImportError
    // for a row or a long value that cannot be read.
    bool Next(std::vector<JetValue>& row);

  private:
    friend class JetFile;
    struct Impl;
    explicit JetTable(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace zemorix::import
