/*
 * Records and checks what each source table of a derived table looked like. FingerprintOf reads
 * every source row in a fixed order and folds rowids, value types and value bytes into a 64-bit
 * checksum, beside the row count and largest rowid. RecordFingerprints stores one such row per
 * source, keyed by derived table and source, with the column list as text. FingerprintsMatch reads
 * those rows back and compares the column list, then the count and largest rowid, and only then
 * the full checksum.
 */
#include "store/derived_fingerprint.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "store/sql_quote.h"
#include "store/sqlite_handles.h"

namespace zemorix::store {
namespace {

// The columns as recorded, with the index they were read through.
std::string ColumnList(const DerivedSource& source) {
    // Columns name and pinyin read through idx give "name,pinyin indexed by idx".
    // FingerprintsMatch compares this text exactly, so another column order or index makes a
    // recorded fingerprint stale.
    std::string list;
    for (const std::string& column : source.columns) {
        list += (list.empty() ? "" : ",") + column;
    }
    return source.index.empty() ? list : list + " indexed by " + source.index;
}

// A fast 64-bit checksum of a sequence of values: it must catch any change of the source rows,
// not resist a forger, and it reads all of the indexed text at open, so it takes eight bytes a
// step. Bytes are taken in little-endian order so that every machine agrees.
class Checksum {
  public:
    void Add(std::uint64_t value) {
        // The value is XORed in and multiplied, then the high bits are folded down so that they
        // also reach the low ones.
        state_ = (state_ ^ value) * 0x9E3779B97F4A7C15ULL;
        state_ ^= state_ >> 29;
    }
    void Add(const unsigned char* bytes, size_t length) {
        // The length goes in first, so "ab" then "c" and "a" then "bc" across two columns give
        // different sums.
        Add(length);
        size_t at = 0;
        for (; at + 8 <= length; at += 8) {
            Add(Word(bytes + at, 8));
        }
        // A tail shorter than eight bytes is one word with its upper bytes zero: an 11-byte text
        // gives one full word and one 3-byte word.
        if (at < length) {
            Add(Word(bytes + at, length - at));
        }
    }
    std::string Hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(state_));
        return text;
    }

  private:
    static std::uint64_t Word(const unsigned char* bytes, size_t length) {
        std::uint64_t word = 0;
        for (size_t i = 0; i < length; ++i) {
            word |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
        }
        return word;
    }
    std::uint64_t state_ = 0xCBF29CE484222325ULL;
};

}  // namespace

SourceFingerprint FingerprintOf(sqlite3* db, const DerivedSource& source) {
    std::string sql = "SELECT rowid";
    for (const std::string& column : source.columns) {
        sql += ", " + QuotedIdentifier(column);
    }
    // Without an index the rows come in rowid order. With one there is no ORDER BY, so the order
    // is whatever the index visits, both when recording and when checking.
    sql += " FROM " + QuotedIdentifier(source.table) +
           (source.index.empty() ? " ORDER BY rowid"
                                 : " INDEXED BY " + QuotedIdentifier(source.index));
    StatementHandle rows = PrepareOrThrow(db, sql);
    SourceFingerprint fingerprint;
    Checksum checksum;
    const int columns = static_cast<int>(source.columns.size());
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const sqlite3_int64 rowid = sqlite3_column_int64(rows.get(), 0);
        ++fingerprint.rowCount;
        // The first row sets the largest rowid. An empty table keeps 0, the value the cheap
        // check's coalesce also gives.
        fingerprint.maxRowid =
            fingerprint.rowCount == 1 ? rowid : std::max<std::int64_t>(fingerprint.maxRowid, rowid);
        checksum.Add(static_cast<std::uint64_t>(rowid));
        for (int c = 1; c <= columns; ++c) {
            const int type = sqlite3_column_type(rows.get(), c);
            // The type goes in before the bytes, so NULL, an empty text and a number whose text
            // form has the same bytes stay distinct.
            checksum.Add(static_cast<std::uint64_t>(type));
            if (type != SQLITE_NULL) {
                const auto* bytes =
                    static_cast<const unsigned char*>(sqlite3_column_blob(rows.get(), c));
                checksum.Add(bytes, static_cast<size_t>(sqlite3_column_bytes(rows.get(), c)));
            }
        }
    }
    // Any end other than SQLITE_DONE throws with the table's name instead of returning a partial
    // fingerprint.
    if (rc != SQLITE_DONE) {
        ThrowEngineError(db, source.table);
    }
    fingerprint.checksum = checksum.Hex();
    return fingerprint;
}

void RecordFingerprints(sqlite3* db, std::string_view derived,
                        const std::vector<DerivedSource>& sources) {
    const std::string table = kDerivedFingerprintTable;
    const std::string create = "CREATE TABLE IF NOT EXISTS " + table +
                               " (derived TEXT, source TEXT, columns TEXT, row_count INTEGER, "
                               "max_rowid INTEGER, checksum TEXT, PRIMARY KEY (derived, source))";
    if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        ThrowEngineError(db, create);
    }
    StatementHandle insert =
        PrepareOrThrow(db, "INSERT OR REPLACE INTO " + table +
                               " (derived, source, columns, row_count, max_rowid, "
                               "checksum) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (const DerivedSource& source : sources) {
        const SourceFingerprint fingerprint = FingerprintOf(db, source);
        const std::string columns = ColumnList(source);
        // The statement is reset so it can be stepped again for the next source. INSERT OR REPLACE
        // on the (derived, source) key overwrites an earlier record.
        sqlite3_reset(insert.get());
        sqlite3_bind_text(insert.get(), 1, derived.data(), static_cast<int>(derived.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.get(), 2, source.table.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.get(), 3, columns.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert.get(), 4, fingerprint.rowCount);
        sqlite3_bind_int64(insert.get(), 5, fingerprint.maxRowid);
        sqlite3_bind_text(insert.get(), 6, fingerprint.checksum.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            ThrowEngineError(db, table);
        }
    }
}

bool FingerprintsMatch(sqlite3* db, std::string_view derived,
                       const std::vector<DerivedSource>& sources) {
    try {
        if (!TableExists(db, derived) || !TableExists(db, kDerivedFingerprintTable)) {
            return false;
        }
        StatementHandle recorded = PrepareOrThrow(
            db, "SELECT source, columns, row_count, max_rowid, checksum FROM " +
                    std::string(kDerivedFingerprintTable) + " WHERE derived = ?1 ORDER BY source");
        sqlite3_bind_text(recorded.get(), 1, derived.data(), static_cast<int>(derived.size()),
                          SQLITE_TRANSIENT);
        size_t count = 0;
        while (sqlite3_step(recorded.get()) == SQLITE_ROW) {
            ++count;
            const auto text = [&](int c) {
                const auto* value =
                    reinterpret_cast<const char*>(sqlite3_column_text(recorded.get(), c));
                return value != nullptr ? std::string(value) : std::string();
            };
            const DerivedSource* source = nullptr;
            for (const DerivedSource& candidate : sources) {
                if (candidate.table == text(0)) {
                    source = &candidate;
                }
            }
            // A recorded source not among `sources`, or one recorded with other columns or another
            // index, fails at once.
            if (source == nullptr || ColumnList(*source) != text(1)) {
                return false;
            }
            // The two cheap figures first: most changes add or remove rows.
            SourceFingerprint wanted{sqlite3_column_int64(recorded.get(), 2),
                                     sqlite3_column_int64(recorded.get(), 3), text(4)};
            StatementHandle cheap =
                PrepareOrThrow(db, "SELECT count(*), coalesce(max(rowid), 0) FROM " +
                                       QuotedIdentifier(source->table));
            if (sqlite3_step(cheap.get()) != SQLITE_ROW ||
                sqlite3_column_int64(cheap.get(), 0) != wanted.rowCount ||
                sqlite3_column_int64(cheap.get(), 1) != wanted.maxRowid) {
                return false;
            }
            // Only when both cheap figures agree is every source row read again for the checksum.
            if (FingerprintOf(db, *source) != wanted) {
                return false;
            }
        }
        // Every recorded row matched a source, so equal counts mean no source went unrecorded. For
        // example, two sources with one recorded row give false.
        return count == sources.size();
    } catch (const std::runtime_error&) {
        // An unreadable table or a failed statement counts as no match rather than an error.
        return false;
    }
}

}  // namespace zemorix::store
