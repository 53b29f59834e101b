#pragma once

#include <sqlite3.h>

#include <functional>
#include <memory>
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
//
// Opened on a narrow form (store/narrow_rows.h), it reads as the `select *` that the form stands
// for, a column that the engine was not given being looked up by the row's key when asked. A
// narrow form of drugs to be given in their names' rank order is read whole when it opens, and
// its rows given in that order (ties in the order the engine gave them).
class Recordset {
  public:
    // Rows kept from the engine. Their texts and fields are written into blocks that never
    // move: a list of tens of thousands of rows grows without copying what it already holds,
    // and a single row takes one block of its own size.
    class KeptRows {
      public:
        // A field's text (-1: NULL).
        struct Field {
            const char* text;
            long length;
        };

        explicit KeptRows(std::vector<std::string> columns);
        KeptRows(const KeptRows&) = delete;
        KeptRows& operator=(const KeptRows&) = delete;

        // The engine's result columns.
        const std::vector<std::string>& Columns() const { return columns_; }
        size_t Rows() const { return rows_; }
        // The bytes of all the texts.
        size_t TextBytes() const { return textBytes_; }
        // The fields of a row, one per column.
        const Field* Row(size_t row) const { return At(order_.empty() ? row : order_[row]); }

        // Keeps the statement's current row.
        void Add(sqlite3_stmt* statement);
        // Gives the rows in this order from now on: row i is the kept row order[i].
        void Reorder(std::vector<size_t> order) { order_ = std::move(order); }

      private:
        Field* At(size_t row) const;
        // Room for `bytes` more text without moving what is written.
        char* TextRoom(size_t bytes);

        std::vector<std::string> columns_;
        size_t rows_ = 0;
        size_t textBytes_ = 0;
        // Field block b holds kFirstRows << b rows, so a row's block follows from its number.
        std::vector<std::unique_ptr<Field[]>> fieldBlocks_;
        std::vector<std::unique_ptr<char[]>> textBlocks_;
        char* textAt_ = nullptr;
        size_t textLeft_ = 0;
        size_t lastTextBlock_ = 0;
        std::vector<size_t> order_;
    };

    Recordset() = default;

    // Runs the query; throws QueryError with the engine's message when it fails. The first
    // opens a statement of its own, the second one kept by the connection's cache.
    void Open(sqlite3* db, const std::string& sql);
    void Open(StatementCache& statements, const std::string& sql);
    // Opens on rows that an earlier result set of the same query kept (see AllRows).
    void Open(std::shared_ptr<const KeptRows> rows);
    // The same for rows kept by a result set that `statements` ran (KeepAll): the columns of
    // a narrow form that the engine was not given are looked up on their connection.
    void Open(std::shared_ptr<const KeptRows> rows, StatementCache& statements);
    // Every row of the result, kept, before one was passed (a result set run ahead of its
    // reader: store/shared_query.h); none passed afterwards.
    std::shared_ptr<const KeptRows> KeepAll();
    void Close();

    // Called with every row of the result when its count is asked before a row was passed;
    // the rows stay valid after this result set has moved on or closed.
    using AllRowsKept = std::function<void(std::shared_ptr<const KeptRows>)>;
    void OnAllRowsKept(AllRowsKept kept) { onAllRowsKept_ = std::move(kept); }

    bool IsOpen() const { return open_; }
    int RecordCount() const;
    bool EndOfSet() const { return end_; }
    void MoveNext();

    int FieldCount() const { return static_cast<int>(columns_.size()); }
    // The name of a column, as the query names it.
    const std::string& FieldName(int position) const {
        return columns_.at(static_cast<size_t>(position));
    }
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
    void Start(sqlite3* db, StatementCache::Lease statement);
    // columns_ and the layout from the engine's result columns.
    void MapColumns(std::vector<std::string> resultColumns);
    int ResultColumn(int position) const {
        return at_.empty() ? position : at_[static_cast<size_t>(position)];
    }
    // A column of the current row that the engine was not given, read by the row's key.
    struct LaterField {
        bool read = false;
        bool null = true;
        std::string text;
    };
    const LaterField& Later(int position) const;
    // Steps the statement to its next row; false at its end (the statement is then given back).
    bool Step() const;
    // The current row and every row after it, kept.
    std::shared_ptr<KeptRows> KeepRest() const;
    // Keeps every row and gives them in the order of their drug names' ranks, ties in the
    // order the engine gave them.
    void OrderByDrugNameRank();
    // A field of the current kept row, by its result column.
    const KeptRows::Field& Kept(int resultColumn) const {
        return keptRow_[static_cast<size_t>(resultColumn)];
    }
    // Makes kept row `next_` the current one.
    void SeekKept() const { keptRow_ = next_ < kept_->Rows() ? kept_->Row(next_) : nullptr; }
    int ColumnIndex(std::string_view column) const;
    void CheckField(int position) const;

    bool open_ = false;
    std::vector<std::string> columns_;
    std::vector<std::string> resultColumns_;
    // For a narrow form: the result column of each column (-1: read later), and its table.
    std::vector<int> at_;
    std::string laterTable_;
    bool byDrugNameRank_ = false;
    StatementCache* statements_ = nullptr;
    mutable std::vector<LaterField> later_;  // the current row's
    // While `live_`, the current row is the statement's; once the count was asked, the rest of
    // the rows are kept in `kept_`, and the current one is kept row `next_`.
    mutable sqlite3* db_ = nullptr;
    mutable StatementCache::Lease statement_;
    mutable bool live_ = false;
    mutable std::shared_ptr<const KeptRows> kept_;
    mutable const KeptRows::Field* keptRow_ = nullptr;  // the fields of kept row `next_`
    AllRowsKept onAllRowsKept_;
    mutable size_t next_ = 0;
    mutable int position_ = 0;  // rows before the current one
    mutable std::optional<int> count_;
    bool end_ = true;
};

}  // namespace zemorix::store
