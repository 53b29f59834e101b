/*
 * Implements a forward-only result set over one SQLite statement, with rows read straight from the
 * engine while the statement is live. Once the count is asked, or a narrow form must be ranked,
 * every remaining row is copied into KeptRows, and reads move there. KeptRows stores fields and
 * texts in blocks that double in size and never move, so pointers into them stay valid as the set
 * grows. Narrow forms map each column to a result column, or fetch it later by the row's key with
 * a second query. Every Open calls Close first, so no state carries over from an earlier query.
 */
#include "store/recordset.h"

#include <algorithm>
#include <bit>
#include <charconv>

#include "store/ascii_case.h"
#include "store/drug_name_ranks.h"
#include "store/engine_failure.h"
#include "store/narrow_rows.h"
#include "store/store_error.h"

namespace zemorix::store {

namespace {

// The rows of the first field block; each next block holds twice as many as the one before.
constexpr size_t kFirstRows = 16;
// Text blocks double from the first to the largest; a longer row takes a block of its own size.
constexpr size_t kFirstTextBlock = 4096;
// The doubling of text blocks stops at 1 MiB: 4096, 8192, … up to 1048576 bytes, and each block
// after that is also 1 MiB.
constexpr size_t kLargestTextBlock = size_t{1} << 20;

// Blocks hold 16, 32, 64, … rows, so block b starts at row 16·(2^b−1): block 0 at row 0, block 1
// at row 16, block 2 at row 48.
size_t FirstRowOfBlock(size_t block) {
    return kFirstRows * ((size_t{1} << block) - 1);
}

}  // namespace

Recordset::KeptRows::KeptRows(std::vector<std::string> columns) : columns_(std::move(columns)) {}

Recordset::KeptRows::Field* Recordset::KeptRows::At(size_t row) const {
    // Inverts FirstRowOfBlock. Row 50: 50/16+1 = 4, bit_width 3, so block 2, and 50−48 = 2 rows
    // into it. Row 47: 47/16+1 = 3, so block 1, offset 31, which is the last of its 32 rows.
    const size_t block = static_cast<size_t>(std::bit_width(row / kFirstRows + 1)) - 1;
    return fieldBlocks_[block].get() + (row - FirstRowOfBlock(block)) * columns_.size();
}

char* Recordset::KeptRows::TextRoom(size_t bytes) {
    // Whatever is left of the current block is abandoned. A 3 MB row gets a 3 MB block of its own,
    // and the next block is min(6 MB, 1 MiB) = 1 MiB.
    if (bytes > textLeft_) {
        const size_t size =
            std::max(bytes, lastTextBlock_ == 0 ? kFirstTextBlock
                                                : std::min(2 * lastTextBlock_, kLargestTextBlock));
        // Not zeroed: every byte is written before it is read.
        textBlocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        textAt_ = textBlocks_.back().get();
        textLeft_ = size;
        lastTextBlock_ = size;
    }
    char* room = textAt_;
    textAt_ += bytes;
    textLeft_ -= bytes;
    return room;
}

void Recordset::KeptRows::Add(sqlite3_stmt* statement) {
    const size_t count = columns_.size();
    // rows_ equals the first row of the next block exactly when every existing block is full: with
    // one block of 16, row 16 adds block 1 of 32 rows.
    if (rows_ == FirstRowOfBlock(fieldBlocks_.size())) {
        fieldBlocks_.push_back(
            std::make_unique_for_overwrite<Field[]>((kFirstRows << fieldBlocks_.size()) * count));
    }
    Field* fields = At(rows_);
    // The engine's texts first (each asked for once: every call takes the engine's time), so
    // that the row's texts are written into one stretch of a block.
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        sqlite3_value* value = sqlite3_column_value(statement, static_cast<int>(i));
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        // The text is asked for before its byte count, so the count is the length of the text
        // returned. The pointer still refers to the engine's memory until the copy below.
        fields[i] = {text, text == nullptr ? -1L : static_cast<long>(sqlite3_value_bytes(value))};
        total += text == nullptr ? 0 : static_cast<size_t>(fields[i].length);
    }
    // When every field is NULL or empty, no text room is taken.
    char* room = total == 0 ? nullptr : TextRoom(total);
    for (size_t i = 0; i < count; ++i) {
        Field& field = fields[i];
        // An empty field gets "" and a NULL gets nullptr with length -1, so the two stay
        // distinguishable.
        if (field.length <= 0) {
            field.text = field.length < 0 ? nullptr : "";
            continue;
        }
        // The engine's memory changes on the next step, so the field is re-aimed at its kept copy.
        std::char_traits<char>::copy(room, field.text, static_cast<size_t>(field.length));
        field.text = room;
        room += field.length;
    }
    textBytes_ += total;
    ++rows_;
}

void Recordset::Open(sqlite3* db, const std::string& sql) {
    Close();
    // With no cache, the statement is prepared for this set alone.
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
    // A null lease means preparing failed; the connection's last error code describes it.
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
    // Ranking needs every row, so the whole set is read as it opens.
    if (any && byDrugNameRank_) {
        OrderByDrugNameRank();
    }
}

void Recordset::OrderByDrugNameRank() {
    std::shared_ptr<const DrugNameRanks> loaded;
    // Without a cache, the ranks are loaded from the database on every open; with one, the cache's
    // shared copy is used.
    if (statements_ == nullptr) {
        loaded = DrugNameRanks::Load(db_);
    }
    const DrugNameRanks& ranks = statements_ != nullptr ? statements_->NameRanks() : *loaded;
    std::shared_ptr<KeptRows> rows = KeepRest();
    std::vector<std::pair<sqlite3_int64, size_t>> keys(rows->Rows());
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeptRows::Field& key = rows->Row(i)[0];
        sqlite3_int64 row = 0;
        // The key is result column 0 read as an integer. NULL or non-numeric text leaves it at 0.
        std::from_chars(key.text, key.text + std::max(key.length, 0L), row);
        keys[i] = {ranks.KeyOf(row), i};
    }
    // Stable: rows of the same rank stay in the order found, as the engine's sort keeps them.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        order[i] = keys[i].second;
    }
    // KeepRest stepped the statement to its end, so live_ is false from here and reads go to kept
    // row next_.
    rows->Reorder(std::move(order));
    kept_ = std::move(rows);
    next_ = 0;
    SeekKept();
    // position_ is 0 at open, so the kept rows are the whole count.
    count_ = static_cast<int>(kept_->Rows());
}

void Recordset::MapColumns(std::vector<std::string> resultColumns) {
    // Narrow form: columns_ become the form's columns, and each has a result column in at_ or is
    // fetched through later_.
    if (std::optional<NarrowLayout> layout = ReadNarrowLayout(resultColumns)) {
        columns_ = std::move(layout->columns);
        at_ = std::move(layout->at);
        laterTable_ = std::move(layout->table);
        byDrugNameRank_ = layout->byDrugNameRank;
        later_.assign(columns_.size(), LaterField());
    } else {
        // Copied, since resultColumns is moved into resultColumns_ just after.
        columns_ = resultColumns;
    }
    resultColumns_ = std::move(resultColumns);
}

const Recordset::LaterField& Recordset::Later(int position) const {
    LaterField& field = later_[static_cast<size_t>(position)];
    // Looked up at most once per row and column; MoveNext clears these entries.
    if (field.read) {
        return field;
    }
    sqlite3_int64 key = 0;
    // The key is result column 0 of the current row, from the statement or from the kept row.
    if (live_) {
        key = sqlite3_column_int64(statement_.get(), 0);
    } else {
        const KeptRows::Field& kept = Kept(0);
        std::from_chars(kept.text, kept.text + std::max(kept.length, 0L), key);
    }
    // db_ is null when the set was opened on kept rows without a cache, so there is no connection
    // to look the column up on.
    if (db_ == nullptr) {
        throw QueryError("结果集已关闭，不能再读取第 " + std::to_string(position) + " 列。");
    }
    const std::string sql = LaterColumnQuery(laterTable_, columns_[static_cast<size_t>(position)]);
    StatementCache::Lease lookup =
        statements_ != nullptr ? statements_->Prepare(sql) : StatementCache::PrepareOnce(db_, sql);
    if (!lookup) {
        throw QueryError(DescribeEngineFailure(db_, sqlite3_errcode(db_)));
    }
    // The lookup query's only parameter is the row's key.
    sqlite3_bind_int64(lookup.get(), 1, key);
    const int rc = sqlite3_step(lookup.get());
    if (rc != SQLITE_ROW) {
        // The files are read-only: a row found a moment ago is there, unless the file broke.
        throw QueryError(rc == SQLITE_DONE ? "无当前记录：该行已不在数据库中。"
                                           : DescribeEngineFailure(db_, rc));
    }
    const auto* text = sqlite3_column_text(lookup.get(), 0);
    // Copied, since the lease and its row are released when this returns.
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
    // On either outcome the statement is given back and live_ cleared, so later reads can only go
    // to kept rows.
    const std::string message = rc == SQLITE_DONE ? "" : DescribeEngineFailure(db_, rc);
    statement_.Release();
    live_ = false;
    if (rc != SQLITE_DONE) {
        throw QueryError(message);
    }
    return false;
}

std::shared_ptr<Recordset::KeptRows> Recordset::KeepRest() const {
    auto rows = std::make_shared<KeptRows>(resultColumns_);
    // The current row was already stepped to, so it is added before stepping further.
    try {
        rows->Add(statement_.get());
        while (Step()) {
            rows->Add(statement_.get());
        }
    } catch (const QueryError&) {
        // The current row stays readable, and the rows read before the failure.
        kept_ = std::move(rows);
        // On failure the rows gathered so far become the kept set and the first of them the
        // current row, before the error goes on.
        next_ = 0;
        SeekKept();
        throw;
    }
    return rows;
}

int Recordset::RecordCount() const {
    // count_ is unset only while the statement is live: an empty open, the end in MoveNext,
    // ranking and opening on kept rows all set it. With position_ 3 and 7 rows kept, the count is
    // 10.
    if (!count_) {
        // Only ever while the statement holds the current row: keep it and every row after it.
        kept_ = KeepRest();
        next_ = 0;
        SeekKept();
        count_ = position_ + static_cast<int>(kept_->Rows());
        // Only with no row passed do the kept rows make up the whole result.
        if (position_ == 0 && onAllRowsKept_) {
            onAllRowsKept_(kept_);
        }
    }
    return *count_;
}

void Recordset::Open(std::shared_ptr<const KeptRows> rows) {
    Close();
    MapColumns(rows->Columns());
    count_ = static_cast<int>(rows->Rows());
    // With zero rows, SeekKept leaves keptRow_ null and end_ blocks every read.
    end_ = rows->Rows() == 0;
    kept_ = std::move(rows);
    SeekKept();
    open_ = true;
}

void Recordset::Open(std::shared_ptr<const KeptRows> rows, StatementCache& statements) {
    Open(std::move(rows));
    statements_ = &statements;
    // The cache's connection lets later columns of a narrow form be looked up.
    db_ = statements.Database();
}

std::shared_ptr<const Recordset::KeptRows> Recordset::KeepAll() {
    // Only from row 0 are the kept rows the entire result.
    if (position_ != 0) {
        throw QueryError("结果集已读过行，不能再整体保留。");
    }
    // An empty live result keeps nothing; a set opened on empty kept rows falls through to
    // RecordCount, which returns its stored 0.
    if (end_ && !kept_) {
        // Nothing found: the columns alone.
        return std::make_shared<const KeptRows>(resultColumns_);
    }
    // Keeps the rows if still live; the returned pointer holds them after Close drops this set's
    // reference.
    RecordCount();
    std::shared_ptr<const KeptRows> rows = kept_;
    Close();
    return rows;
}

void Recordset::Close() {
    // Restores the default-constructed state, including the callback, so each Open starts clean.
    open_ = false;
    statement_.Release();
    db_ = nullptr;
    statements_ = nullptr;
    live_ = false;
    columns_.clear();
    resultColumns_.clear();
    at_.clear();
    laterTable_.clear();
    byDrugNameRank_ = false;
    later_.clear();
    kept_.reset();
    keptRow_ = nullptr;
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
    // The new row's later columns have not been looked up yet.
    std::fill(later_.begin(), later_.end(), LaterField());
    if (live_) {
        if (!Step()) {
            // With 5 rows, the fifth MoveNext makes position_ 5, the step finds the end, and the
            // count is 5.
            count_ = position_;
            end_ = true;
        }
        return;
    }
    ++next_;
    // Kept rows end when next_ passes the last one.
    end_ = next_ >= kept_->Rows();
    SeekKept();
}

int Recordset::ColumnIndex(std::string_view column) const {
    // Handlers name the columns as the query does: the exact name first, cheaply.
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i] == column) {
            return static_cast<int>(i);
        }
    }
    // Only when no exact match is found is case ignored, and the first such column is taken.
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
    // The range is that of columns_, the form's columns, not of the engine's result columns.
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
    // A negative result column means the engine was not given it, so it is fetched by key.
    if (ResultColumn(position) < 0) {
        const LaterField& field = Later(position);
        return field.null ? std::string_view() : std::string_view(field.text);
    }
    position = ResultColumn(position);
    if (!live_) {
        const KeptRows::Field& field = Kept(position);
        return field.length < 0 ? std::string_view()
                                : std::string_view(field.text, static_cast<size_t>(field.length));
    }
    // A view into the engine's memory, which the next step invalidates.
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
        // A kept NULL has length -1; an empty text has 0.
        return Kept(position).length < 0;
    }
    return sqlite3_column_type(statement_.get(), position) == SQLITE_NULL;
}

}  // namespace zemorix::store
