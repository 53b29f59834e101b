#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zemorix::store {

// A read-only result set that holds all its rows from the moment it opens, so the record
// count is known before the first row is read (what the keyset cursor gave). Fields read as
// text; a null field reads as the empty text.
class Recordset {
  public:
    Recordset() = default;

    // Runs the query; throws QueryError with the engine's message when it fails.
    void Open(sqlite3* db, const std::string& sql);
    void Close();

    bool IsOpen() const { return open_; }
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    bool EndOfSet() const { return current_ >= rows_.size(); }
    void MoveNext();

    int FieldCount() const { return static_cast<int>(columns_.size()); }
    // Fields of the current row. Reading past the end, or an unknown column, throws QueryError.
    std::string Field(std::string_view column) const;
    std::string Field(int position) const;
    bool IsNull(std::string_view column) const;
    bool IsNull(int position) const;
    // Present: neither null nor the empty text.
    bool IsPresent(std::string_view column) const { return !Field(column).empty(); }
    bool IsPresent(int position) const { return !Field(position).empty(); }

  private:
    int ColumnIndex(std::string_view column) const;
    const std::optional<std::string>& Cell(int position) const;

    bool open_ = false;
    std::vector<std::string> columns_;
    std::vector<std::vector<std::optional<std::string>>> rows_;
    size_t current_ = 0;
};

}  // namespace zemorix::store
