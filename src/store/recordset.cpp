#include "store/recordset.h"

#include <algorithm>
#include <charconv>

#include "store/ascii_case.h"
#include "store/engine_failure.h"
#include "store/narrow_rows.h"
#include "store/store_error.h"

namespace zemorix::store {
void Recordset::Open(sqlite3* db, const std::string& sql) {
    Close();
    Start(db, StatementCache::PrepareOnce(db, sql));
}

void Recordset::Open(StatementCache& statements, const std::string& sql) {
    Close();
    StatementCache::Lease statement = statements.Prepare(sql);
    sqlite3* db = sqlite3_db_handle(statement.get());  // before the lease moves away
    statements_ = &statements;
    Start(db, std::move(statement));
}

void Recordset::Start(sqlite3* db, StatementCache::Lease statement) {
    if (!statement) {
        throw QueryError(
            DescribeEngineFailure(db, sqlite3_errcode(db)));  // a text without a statement
    }
    const int columnCount = sqlite3_column_count(statement.get());
    std::vector<std::string> columns;
    for (int i = 0; i < columnCount; ++i) {
        const char* name = sqlite3_column_name(statement.get(), i);
        columns.emplace_back(name != nullptr ? name : "");
    }
    db_ = db;
    statement_ = std::move(statement);
    live_ = true;
    // The first row, so that the end of the set is known at once.
    const bool any = Step();
    MapColumns(std::move(columns));
    end_ = !any;
    if (!any) {
        count_ = 0;
    }
    open_ = true;
}

void Recordset::MapColumns(std::vector<std::string> resultColumns) {
    if (std::optional<NarrowLayout> layout = ReadNarrowLayout(resultColumns)) {
        columns_ = std::move(layout->columns);
        at_ = std::move(layout->at);
        laterTable_ = std::move(layout->table);
        later_.assign(columns_.size(), LaterField());
    } else {
        columns_ = resultColumns;
    }
    resultColumns_ = std::move(resultColumns);
}

const Recordset::LaterField& Recordset::Later(int position) const {
    LaterField& field = later_[static_cast<size_t>(position)];
    if (field.read) {
        return field;
    }
    sqlite3_int64 key = 0;
    if (live_) {
        key = sqlite3_column_int64(statement_.get(), 0);
    } else {
        const KeptRows::Field& kept = kept_->fields[next_ * resultColumns_.size()];
        const char* text = kept_->text.data() + kept.offset;
        std::from_chars(text, text + std::max(kept.length, 0L), key);
    }
    if (db_ == nullptr) {
        throw QueryError("结果集已关闭，不能再读取第 " + std::to_string(position) + " 列。");
    }
    const std::string sql = LaterColumnQuery(laterTable_, columns_[static_cast<size_t>(position)]);
    StatementCache::Lease lookup =
        statements_ != nullptr ? statements_->Prepare(sql) : StatementCache::PrepareOnce(db_, sql);
    if (!lookup) {
        throw QueryError(DescribeEngineFailure(db_, sqlite3_errcode(db_)));
    }
    sqlite3_bind_int64(lookup.get(), 1, key);
    const int rc = sqlite3_step(lookup.get());
    if (rc != SQLITE_ROW) {
        // The files are read-only: a row found a moment ago is there, unless the file broke.
        throw QueryError(rc == SQLITE_DONE ? "无当前记录：该行已不在数据库中。"
                                           : DescribeEngineFailure(db_, rc));
    }
    const auto* text = sqlite3_column_text(lookup.get(), 0);
    field.null = text == nullptr;
    field.text.assign(
        text == nullptr ? "" : reinterpret_cast<const char*>(text),
        text == nullptr ? 0 : static_cast<size_t>(sqlite3_column_bytes(lookup.get(), 0)));
    field.read = true;
    return field;
}

bool Recordset::Step() const {
    const int rc = sqlite3_step(statement_.get());
    if (rc == SQLITE_ROW) {
        return true;
    }
    const std::string message = rc == SQLITE_DONE ? "" : DescribeEngineFailure(db_, rc);
    statement_.Release();
    live_ = false;
    if (rc != SQLITE_DONE) {
        throw QueryError(message);
    }
    return false;
}

void Recordset::KeepCurrentRow(KeptRows& rows) const {
    sqlite3_stmt* statement = statement_.get();
    // The row's texts first, so that they are added with one allocation at most.
    // The texts of the first columns are asked for once (each call takes the engine's time).
    constexpr int kHeld = 32;
    const unsigned char* held[kHeld];
    const size_t first = rows.fields.size();
    const int count = static_cast<int>(resultColumns_.size());
    size_t total = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned char* value = sqlite3_column_text(statement, i);
        if (i < kHeld) {
            held[i] = value;
        }
        const long length =
            value == nullptr ? -1 : static_cast<long>(sqlite3_column_bytes(statement, i));
        rows.fields.push_back({0, length});
        total += length < 0 ? 0 : static_cast<size_t>(length);
    }
    std::string& text = rows.text;
    if (text.capacity() < text.size() + total) {
        text.reserve(std::max(text.size() + total, 2 * text.capacity()));
    }
    for (int i = 0; i < count; ++i) {
        KeptRows::Field& field = rows.fields[first + static_cast<size_t>(i)];
        field.offset = text.size();
        if (field.length > 0) {
            text.append(reinterpret_cast<const char*>(
                            i < kHeld ? held[i] : sqlite3_column_text(statement, i)),
                        static_cast<size_t>(field.length));
        }
    }
    ++rows.rows;
}

const Recordset::KeptRows::Field& Recordset::Kept(int position) const {
    return kept_->fields[next_ * resultColumns_.size() + static_cast<size_t>(position)];
}

int Recordset::RecordCount() const {
    if (!count_) {
        // Only ever while the statement holds the current row: keep it and every row after it.
        auto rows = std::make_shared<KeptRows>();
        rows->columns = resultColumns_;
        try {
            KeepCurrentRow(*rows);
            while (Step()) {
                KeepCurrentRow(*rows);
            }
        } catch (const QueryError&) {
            // The current row stays readable, and the rows read before the failure.
            kept_ = std::move(rows);
            next_ = 0;
            throw;
        }
        kept_ = std::move(rows);
        next_ = 0;
        count_ = position_ + static_cast<int>(kept_->rows);
        if (position_ == 0 && onAllRowsKept_) {
            onAllRowsKept_(kept_);
        }
    }
    return *count_;
}

void Recordset::Open(std::shared_ptr<const KeptRows> rows) {
    Close();
    MapColumns(rows->columns);
    count_ = static_cast<int>(rows->rows);
    end_ = rows->rows == 0;
    kept_ = std::move(rows);
    open_ = true;
}

void Recordset::Close() {
    open_ = false;
    statement_.Release();
    db_ = nullptr;
    statements_ = nullptr;
    live_ = false;
    columns_.clear();
    resultColumns_.clear();
    at_.clear();
    laterTable_.clear();
    later_.clear();
    kept_.reset();
    onAllRowsKept_ = nullptr;
    next_ = 0;
    position_ = 0;
    count_.reset();
    end_ = true;
}

void Recordset::MoveNext() {
    if (EndOfSet()) {
        throw QueryError("无当前记录：已到结果集末尾。");
    }
    ++position_;
    std::fill(later_.begin(), later_.end(), LaterField());
    if (live_) {
        if (!Step()) {
            count_ = position_;
            end_ = true;
        }
        return;
    }
    ++next_;
    end_ = next_ >= kept_->rows;
}

int Recordset::ColumnIndex(std::string_view column) const {
    // Handlers name the columns as the query does: the exact name first, cheaply.
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i] == column) {
            return static_cast<int>(i);
        }
    }
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (EqualsIgnoringAsciiCase(columns_[i], column)) {
            return static_cast<int>(i);
        }
    }
    throw QueryError("结果集中没有列 " + std::string(column) + "。");
}

void Recordset::CheckField(int position) const {
    if (EndOfSet()) {
        throw QueryError("无当前记录：结果集为空或已到末尾。");
    }
    if (position < 0 || position >= FieldCount()) {
        throw QueryError("结果集中没有第 " + std::to_string(position) + " 列。");
    }
}

std::string Recordset::Field(std::string_view column) const {
    return std::string(FieldView(column));
}

std::string Recordset::Field(int position) const {
    return std::string(FieldView(position));
}

std::string_view Recordset::FieldView(std::string_view column) const {
    return FieldView(ColumnIndex(column));
}

std::string_view Recordset::FieldView(int position) const {
    CheckField(position);
    if (ResultColumn(position) < 0) {
        const LaterField& field = Later(position);
        return field.null ? std::string_view() : std::string_view(field.text);
    }
    position = ResultColumn(position);
    if (!live_) {
        const KeptRows::Field& field = Kept(position);
        return field.length < 0 ? std::string_view()
                                : std::string_view(kept_->text)
                                      .substr(field.offset, static_cast<size_t>(field.length));
    }
    const auto* text = sqlite3_column_text(statement_.get(), position);
    return text == nullptr
               ? std::string_view()
               : std::string_view(
                     reinterpret_cast<const char*>(text),
                     static_cast<size_t>(sqlite3_column_bytes(statement_.get(), position)));
}

bool Recordset::IsNull(std::string_view column) const {
    return IsNull(ColumnIndex(column));
}

bool Recordset::IsNull(int position) const {
    CheckField(position);
    if (ResultColumn(position) < 0) {
        return Later(position).null;
    }
    position = ResultColumn(position);
    if (!live_) {
        return Kept(position).length < 0;
    }
    return sqlite3_column_type(statement_.get(), position) == SQLITE_NULL;
}

}  // namespace zemorix::store
