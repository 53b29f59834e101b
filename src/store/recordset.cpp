#include "store/recordset.h"

#include "store/ascii_case.h"
#include "store/sqlite_handles.h"
#include "store/store_error.h"

namespace zemorix::store {

void Recordset::Open(sqlite3* db, const std::string& sql) {
    Close();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) !=
        SQLITE_OK) {
        throw QueryError(sqlite3_errmsg(db));
    }
    StatementHandle statement(raw);
    const int columnCount = sqlite3_column_count(statement.get());
    std::vector<std::string> columns;
    for (int i = 0; i < columnCount; ++i) {
        const char* name = sqlite3_column_name(statement.get(), i);
        columns.emplace_back(name != nullptr ? name : "");
    }
    std::vector<std::vector<std::optional<std::string>>> rows;
    for (;;) {
        const int rc = sqlite3_step(statement.get());
        if (rc == SQLITE_DONE) {
            break;
        }
        if (rc != SQLITE_ROW) {
            throw QueryError(sqlite3_errmsg(db));
        }
        std::vector<std::optional<std::string>> row;
        row.reserve(static_cast<size_t>(columnCount));
        for (int i = 0; i < columnCount; ++i) {
            if (sqlite3_column_type(statement.get(), i) == SQLITE_NULL) {
                row.emplace_back(std::nullopt);
            } else {
                const auto* text = sqlite3_column_text(statement.get(), i);
                const int bytes = sqlite3_column_bytes(statement.get(), i);
                row.emplace_back(
                    std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)));
            }
        }
        rows.push_back(std::move(row));
    }
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    current_ = 0;
    open_ = true;
}

void Recordset::Close() {
    open_ = false;
    columns_.clear();
    rows_.clear();
    current_ = 0;
}

void Recordset::MoveNext() {
    if (EndOfSet()) {
        throw QueryError("无当前记录：已到结果集末尾。");
    }
    ++current_;
}

int Recordset::ColumnIndex(std::string_view column) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (EqualsIgnoringAsciiCase(columns_[i], column)) {
            return static_cast<int>(i);
        }
    }
    throw QueryError("结果集中没有列 " + std::string(column) + "。");
}

const std::optional<std::string>& Recordset::Cell(int position) const {
    if (EndOfSet()) {
        throw QueryError("无当前记录：结果集为空或已到末尾。");
    }
    if (position < 0 || position >= FieldCount()) {
        throw QueryError("结果集中没有第 " + std::to_string(position) + " 列。");
    }
    return rows_[current_][static_cast<size_t>(position)];
}

std::string Recordset::Field(std::string_view column) const {
    return Field(ColumnIndex(column));
}

std::string Recordset::Field(int position) const {
    return Cell(position).value_or("");
}

bool Recordset::IsNull(std::string_view column) const {
    return IsNull(ColumnIndex(column));
}

bool Recordset::IsNull(int position) const {
    return !Cell(position).has_value();
}

}  // namespace zemorix::store
