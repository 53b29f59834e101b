#include "sampledb/database_builder.h"

#include <filesystem>
#include <stdexcept>

#include "sampledb/source_reader.h"
#include "sampledb/table_schema.h"
#include "store/field_decoder.h"
#include "store/pinyin_collation.h"
#include "store/search_grams.h"
#include "store/sqlite_handles.h"

namespace zemorix::sampledb {
namespace fs = std::filesystem;
using store::DecoderKey;

namespace {

void Execute(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(sql.substr(0, 60) + ": " + message);
    }
}

std::optional<DecoderKey> KeyOf(const SourceTable& meta) {
    for (const SourceRecord& record : meta.records) {
        auto name = record.find("name");
        auto value = record.find("value");
        if (name != record.end() && value != record.end() && name->second == "decoder_key") {
            auto key = store::ParseDecoderKey(value->second);
            if (!key) {
                throw std::runtime_error(meta.file + ": decoder_key is not 20 hex digits");
            }
            return key;
        }
    }
    return std::nullopt;
}

int InsertRows(sqlite3* db, const TableSchema& table, const SourceTable& source,
               const std::optional<DecoderKey>& key) {
    std::string sql = "INSERT INTO " + table.name + " VALUES (";
    for (size_t i = 0; i < table.columns.size(); ++i) {
        sql += (i == 0 ? "?" : ", ?") + std::to_string(i + 1);
    }
    sql += ")";
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        throw std::runtime_error(table.name + ": " + sqlite3_errmsg(db));
    }
    store::StatementHandle insert(raw);
    for (size_t r = 0; r < source.records.size(); ++r) {
        const SourceRecord& record = source.records[r];
        for (const auto& [column, value] : record) {
            if (table.Find(column) == nullptr) {
                throw std::runtime_error(source.file + ": record " + std::to_string(r + 1) +
                                         ": no column " + column + " in " + table.name);
            }
        }
        sqlite3_reset(insert.get());
        sqlite3_clear_bindings(insert.get());
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const ColumnSchema& column = table.columns[i];
            auto found = record.find(column.name);
            const int slot = static_cast<int>(i + 1);
            if (found == record.end()) {
                sqlite3_bind_null(insert.get(), slot);
                continue;
            }
            std::string value = found->second;
            if (column.encoded && !value.empty()) {
                if (!key) {
                    throw std::runtime_error(source.file + ": encoded column " + column.name +
                                             " but no decoder_key in meta");
                }
                try {
                    value = store::EncodeField(value, *key);
                } catch (const std::runtime_error& error) {
                    throw std::runtime_error(source.file + ": record " + std::to_string(r + 1) +
                                             ": " + column.name + ": " + error.what() +
                                             " (a character that GBK cannot hold)");
                }
                if (store::FieldDecoder(*key)(value) != found->second) {
                    throw std::runtime_error(source.file + ": record " + std::to_string(r + 1) +
                                             ": " + column.name + " does not decode back");
                }
            }
            if (column.type == "INTEGER" && !value.empty() &&
                value.find_first_not_of("0123456789") == std::string::npos) {
                sqlite3_bind_int64(insert.get(), slot, std::stoll(value));
            } else {
                sqlite3_bind_text(insert.get(), slot, value.c_str(), static_cast<int>(value.size()),
                                  SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            throw std::runtime_error(source.file + ": record " + std::to_string(r + 1) + ": " +
                                     sqlite3_errmsg(db));
        }
    }
    return static_cast<int>(source.records.size());
}

SourceTable ReadOrEmpty(const fs::path& file) {
    return fs::exists(file) ? ReadSourceFile(file.string()) : SourceTable{file.string(), {}};
}

void BuildOne(const fs::path& building, const std::string& database, const fs::path& sourceDir,
              const SourceTable& meta, const std::optional<DecoderKey>& key,
              std::map<std::string, int>& counts) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(building.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        store::SqliteHandle failed(raw);
        throw std::runtime_error(building.string() + ": cannot be created");
    }
    store::SqliteHandle db(raw);
    store::RegisterPinyinCollation(db.get());
    Execute(db.get(), "PRAGMA journal_mode=OFF; PRAGMA page_size=4096; BEGIN");
    for (const TableSchema* table : TablesOf(database)) {
        Execute(db.get(), table->CreateStatement());
        const SourceTable source =
            table->name == "meta" ? meta : ReadOrEmpty(sourceDir / (table->name + ".txt"));
        counts[std::string(database) + "." + table->name] =
            InsertRows(db.get(), *table, source, key);
    }
    Execute(db.get(), "COMMIT; VACUUM");
    // The search's character pairs name rows by rowid, which a VACUUM may renumber: last.
    Execute(db.get(), "BEGIN");
    store::WriteSearchGrams(db.get(), database);
    Execute(db.get(), "COMMIT");
}

}  // namespace

std::map<std::string, int> BuildDatabases(const std::string& sourceFolder,
                                          const std::string& outputFolder) {
    std::map<std::string, int> counts;
    fs::create_directories(outputFolder);
    std::optional<DecoderKey> sharedKey;
    for (const char* database : {"ktrx02", "ktrx03", "ktrx04"}) {
        const fs::path sourceDir = fs::path(sourceFolder) / database;
        const SourceTable meta = ReadOrEmpty(sourceDir / "meta.txt");
        const std::optional<DecoderKey> key = KeyOf(meta);
        if (key && sharedKey && *key != *sharedKey) {
            throw std::runtime_error(meta.file + ": decoder_key differs from ktrx02's");
        }
        if (key) {
            sharedKey = key;
        }

        const fs::path target = fs::path(outputFolder) / (std::string(database) + ".dat");
        const fs::path building = target.string() + ".building";
        fs::remove(building);
        try {
            BuildOne(building, database, sourceDir, meta, key, counts);
        } catch (...) {
            fs::remove(building);  // never leave a half-built file behind
            throw;
        }
        // Replace the old file only once the new one is complete.
        fs::rename(building, target);
    }
    return counts;
}

}  // namespace zemorix::sampledb
