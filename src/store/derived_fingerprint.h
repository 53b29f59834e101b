#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zemorix::store {

// A table derived from the data (a search pre-filter) is only as good as the rows it was built
// from: a row added or changed afterwards by any other tool would be missing from it, and a
// query served by it would silently return fewer rows. So the writer records, beside the derived
// table, what each of its source tables looked like, and the program uses the derived table only
// while every source still looks the same.
inline constexpr const char* kDerivedFingerprintTable = "derived_fingerprint";

// A source table and the columns a derived table was built from; read in rowid order, or
// through `index` (in its order; cheap when it holds the columns, as a table's rows are long).
struct DerivedSource {
    std::string table;
    std::vector<std::string> columns;
    std::string index;
};

// What a source table looked like: its row count, its largest rowid and a checksum of the rowids
// and of the values of the columns, in rowid order or the index's.
struct SourceFingerprint {
    std::int64_t rowCount = 0;
    std::int64_t maxRowid = 0;
    std::string checksum;  // 16 hexadecimal digits

    bool operator==(const SourceFingerprint&) const = default;
};

// Reads the whole of the source's columns. Throws std::runtime_error with the engine's message.
SourceFingerprint FingerprintOf(sqlite3* db, const DerivedSource& source);

// Records the current fingerprints of `sources` as the ones `derived` was built from (in a
// database being written; creates the fingerprint table when needed).
void RecordFingerprints(sqlite3* db, std::string_view derived,
                        const std::vector<DerivedSource>& sources);

// Whether `derived` was recorded as built from exactly `sources`, with the same columns, and
// every source still has the fingerprint recorded. False when anything is missing or unreadable.
bool FingerprintsMatch(sqlite3* db, std::string_view derived,
                       const std::vector<DerivedSource>& sources);

}  // namespace zemorix::store
