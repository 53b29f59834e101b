#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/statement_cache.h"

namespace zemorix::store {

// A read-only result set, read front to back (what the keyset cursor gave). Fields read as text;
// a null field reads as the empty text.
//
// Rows reach the program only as they are asked for: the current row is read from the engine
// field by field, so the long columns of a `select *` that nobody reads are never copied. The
// record count is known whenever it is asked, also before the first row is read: asking steps
// the query to its end, keeping the rows not yet read.
class Recordset {
  public:
    Recordset() = default;

    // Runs the query; throws QueryError with the engine's message when it fails. The first
    // opens a statement of its own, the second one kept by the connection's cache.
    void Open(sqlite3* db, const std::string& sql);
    void Open(StatementCache& statements, const std::string& sql);
    void Close();

    bool IsOpen() const { return open_; }
    int RecordCount() const;
    bool EndOfSet() const { return end_; }
    void MoveNext();

    int FieldCount() const { return static_cast<int>(columns_.size()); }
    // Fields of the current row. Reading past the end, or an unknown column, throws QueryError.
    std::string Field(std::string_view column) const;
    std::string Field(int position) const;
    bool IsNull(std::string_view column) const;
    bool IsNull(int position) const;
    // Present: neither null nor the empty text.
    bool IsPresent(std::string_view column) const { return !FieldView(column).empty(); }
    bool IsPresent(int position) const { return !FieldView(position).empty(); }
    // A field without a copy, for reading long texts: valid until the result set moves,
    // counts its records or closes.
    std::string_view FieldView(std::string_view column) const;
    std::string_view FieldView(int position) const;

  private:
    // A field of a row kept in `kept_`: where its text starts and how long it is (-1: NULL).
    struct KeptField {
        size_t offset;
        long length;
    };

    void Start(sqlite3* db, StatementCache::Lease statement);
    // Steps the statement to its next row; false at its end (the statement is then given back).
    bool Step() const;
    void KeepCurrentRow() const;
    const KeptField& Kept(int position) const;
    int ColumnIndex(std::string_view column) const;
    void CheckField(int position) const;

    bool open_ = false;
    std::vector<std::string> columns_;
    // While `live_`, the current row is the statement's; once the count was asked, the rest of
    // the rows are kept, their texts one after another in `kept_` and their fields in
    // `keptFields_`, and the current one is kept row `next_`.
    mutable sqlite3* db_ = nullptr;
    mutable StatementCache::Lease statement_;
    mutable bool live_ = false;
    mutable std::string kept_;
    mutable std::vector<KeptField> keptFields_;
    mutable size_t keptRows_ = 0;
    mutable size_t next_ = 0;
    mutable int position_ = 0;  // rows before the current one
    mutable std::optional<int> count_;
    bool end_ = true;
};

}  // namespace zemorix::store
