/*
 * Writes one SQLite database file for a sample database. Each table is created from its schema and
 * filled through a TableInserter, which encodes the marked columns and checks each one by decoding
 * it; meta also gets the build's own rows. The tables are then indexed and vacuumed, and the
 * search data is derived from them. Loading runs in one transaction with journaling off. The file
 * is built under a ".building" name, renamed to the target only after every step succeeds, and
 * removed on any failure.
 */
#include "sampledb/database_writer.h"

#include <filesystem>
#include <stdexcept>

#include "store/initial_list.h"
#include "store/list_copy.h"
#include "store/pinyin_collation.h"
#include "store/search_grams.h"
#include "store/sqlite_handles.h"

namespace zemorix::sampledb {
namespace fs = std::filesystem;
using store::DecoderKey;

namespace {

// Runs one or more SQL statements; the error message starts with the first 60 characters of the
// SQL, which shows which statement failed.
void Execute(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(sql.substr(0, 60) + ": " + message);
    }
}

// Inserts the records of one table through one prepared statement.
class TableInserter {
  public:
    // For a three-column table this builds "INSERT INTO t VALUES (?1, ?2, ?3)", so parameter i+1
    // binds column i in schema order. The key is held by reference and must outlive the inserter;
    // a decoder is made only when there is a key.
    TableInserter(sqlite3* db, const TableSchema& table, const std::optional<DecoderKey>& key)
        : db_(db), table_(table), key_(key) {
        std::string sql = "INSERT INTO " + table.name + " VALUES (";
        for (size_t i = 0; i < table.columns.size(); ++i) {
            sql += (i == 0 ? "?" : ", ?") + std::to_string(i + 1);
        }
        sql += ")";
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            throw std::runtime_error(table.name + ": " + sqlite3_errmsg(db));
        }
        insert_.reset(raw);
        if (key_) {
            decoder_.emplace(*key_);
        }
    }

    // The record is counted before any check, so failure messages give its position counting from
    // 1. Every column the record names must exist in the schema, and any column it leaves out is
    // bound as NULL.
    void Insert(const SourceRecord& record) {
        ++rows_;
        for (const auto& [column, value] : record) {
            if (table_.Find(column) == nullptr) {
                Fail("no column " + column + " in " + table_.name);
            }
        }
        // Resetting and clearing let the one statement be reused for each record without values
        // left over from the previous one.
        sqlite3_reset(insert_.get());
        sqlite3_clear_bindings(insert_.get());
        for (size_t i = 0; i < table_.columns.size(); ++i) {
            const ColumnSchema& column = table_.columns[i];
            auto found = record.find(column.name);
            const int slot = static_cast<int>(i + 1);
            if (found == record.end()) {
                sqlite3_bind_null(insert_.get(), slot);
                continue;
            }
            std::string value = found->second;
            // An empty value is stored as empty text and never encoded.
            if (column.encoded && !value.empty()) {
                value = Encode(column, value);
            }
            // Only plain digit strings are bound as integers; values such as "-5" or "1.0" are
            // bound as text and left to the column's affinity.
            if (column.type == "INTEGER" && !value.empty() &&
                value.find_first_not_of("0123456789") == std::string::npos) {
                sqlite3_bind_int64(insert_.get(), slot, std::stoll(value));
            } else {
                // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because `value` is
                // destroyed at the end of this iteration.
                sqlite3_bind_text(insert_.get(), slot, value.c_str(),
                                  static_cast<int>(value.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(insert_.get()) != SQLITE_DONE) {
            Fail(sqlite3_errmsg(db_));
        }
    }

    int Rows() const { return rows_; }

  private:
    [[noreturn]] void Fail(const std::string& message) const {
        throw std::runtime_error(table_.name + ": record " + std::to_string(rows_) + ": " +
                                 message);
    }

    // Encodes one value and decodes it again with the same key. A value that does not come back
    // unchanged stops the build instead of storing text that would read back differently.
    std::string Encode(const ColumnSchema& column, const std::string& plain) const {
        if (!key_) {
            Fail("encoded column " + column.name + " but no decoder_key in meta");
        }
        std::string encoded;
        try {
            encoded = store::EncodeField(plain, *key_);
        } catch (const std::runtime_error& error) {
            Fail(column.name + ": " + error.what() + " (a character that GBK cannot hold)");
        }
        if ((*decoder_)(encoded) != plain) {
            Fail(column.name + " does not decode back");
        }
        return encoded;
    }

    sqlite3* db_;
    const TableSchema& table_;
    const std::optional<DecoderKey>& key_;
    std::optional<store::FieldDecoder> decoder_;
    store::StatementHandle insert_;
    int rows_ = 0;
};

void WriteFile(const fs::path& building, std::string_view database,
               const std::optional<DecoderKey>& key, const TableRows& rows,
               const WriteOptions& options, std::map<std::string, int>& counts) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(building.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // A failed open can still return a handle, and wrapping it here releases that handle.
        store::SqliteHandle failed(raw);
        throw std::runtime_error(building.string() + ": cannot be created");
    }
    store::SqliteHandle db(raw);
    store::RegisterPinyinCollation(db.get());
    // A failure part-way through is handled by deleting the whole file, not by rolling back. The
    // page size is set before any table exists, so it takes effect.
    Execute(db.get(), "PRAGMA journal_mode=OFF; PRAGMA page_size=4096; BEGIN");
    for (const TableSchema* table : TablesOf(database)) {
        Execute(db.get(), table->CreateStatement());
        TableInserter inserter(db.get(), *table, key);
        rows(*table, [&inserter](const SourceRecord& record) { inserter.Insert(record); });
        // Rows from the meta source go in first, then the build's own rows; a source row with the
        // same name breaks meta's PRIMARY KEY and fails the build.
        if (table->name == "meta") {
            for (const MetaRow& row : BuildMetaRows()) {
                inserter.Insert({{"name", row.name}, {"value", row.value}});
            }
        }
        counts[std::string(database) + "." + table->name] = inserter.Rows();
    }
    if (options.indexes) {
        for (const std::string& statement : IndexStatements(database)) {
            Execute(db.get(), statement);
        }
    }
    // The transaction is committed first because VACUUM cannot run inside a transaction.
    Execute(db.get(), "COMMIT; VACUUM");
    if (options.indexes) {
        // The search's character pairs name rows by rowid, which a VACUUM may renumber: last.
        Execute(db.get(), "BEGIN");
        store::WriteSearchGrams(db.get(), database);
        // Before the initial list, whose fingerprints take the schema as it stands at its end.
        store::WriteListCopies(db.get(), database);
        if (database == "ktrx03") {
            store::WriteInitialList(db.get());
        }
        Execute(db.get(), "COMMIT");
    }
}

}  // namespace

void WriteDatabase(const std::string& target, std::string_view database,
                   const std::optional<DecoderKey>& key, const TableRows& rows,
                   const WriteOptions& options, std::map<std::string, int>& counts) {
    const fs::path building = target + ".building";
    // A ".building" file left over from an earlier run is removed so that a fresh file is created.
    fs::remove(building);
    try {
        WriteFile(building, database, key, rows, options, counts);
    } catch (...) {
        fs::remove(building);  // never leave a half-built file behind
        throw;
    }
    // Replace the old file only once the new one is complete.
    fs::rename(building, target);
}

}  // namespace zemorix::sampledb
