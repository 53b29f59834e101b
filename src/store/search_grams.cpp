/*
 * Builds and checks the search_gram pre-filter table. SearchGramSources fixes which table columns
 * are paired and the id of each. GramCharacters splits UTF-8 text into characters, and TextGrams
 * turns them into sorted, distinct neighbour pairs. WriteSearchGrams, run while a database is
 * written, creates the table and inserts one (source, gram, rowid) entry per distinct pair per
 * row, then records fingerprints of the source tables. SearchGramsCurrent later compares those
 * fingerprints for the tables present.
 */
#include "store/search_grams.h"

#include <algorithm>
#include <stdexcept>

#include "store/derived_fingerprint.h"
#include "store/sqlite_handles.h"

namespace zemorix::store {
namespace {

// The source tables of the pairs, each with its paired columns, for the tables that `accept`
// takes.
template <typename Accept>
std::vector<DerivedSource> SourcesWhere(Accept accept) {
    // Consecutive entries of one table merge into one DerivedSource, so each table's columns must
    // stay adjacent in SearchGramSources; ids 4 to 8 give one q_medicine source with five columns.
    std::vector<DerivedSource> sources;
    for (const GramSource& source : SearchGramSources()) {
        if (!accept(source)) {
            continue;
        }
        if (sources.empty() || sources.back().table != source.table) {
            sources.push_back({std::string(source.table), {}, ""});
        }
        sources.back().columns.emplace_back(source.column);
    }
    return sources;
}

}  // namespace

// Each id is written into search_gram.source to tell apart the pairs of different columns, so ids
// must stay distinct.
const std::vector<GramSource>& SearchGramSources() {
    // The columns that the keyword search matches with contains-patterns on the two large
    // tables, and the brand columns of the suggestions, which no order-keeping index serves.
    // The compatibility window's contains-scans of the package inserts' names, whose rows are
    // long, and the ready answers' look-ups by name, which must keep the table's order. The
    // articles' contains-scans of three columns, which every search (and entering the symptom
    // module) runs: at a real reference's size they take milliseconds. The small tables
    // (synonyms, pairs) are read faster than looked up.
    static const std::vector<GramSource> sources = {
        {1, "ktrx02", "d_disease", "name"},
        {2, "ktrx02", "d_disease", "keyword"},
        {3, "ktrx02", "d_disease", "overview"},
        {4, "ktrx03", "q_medicine", "name"},
        {5, "ktrx03", "q_medicine", "brand_name"},
        {6, "ktrx03", "q_medicine", "disease_keywords"},
        {7, "ktrx03", "q_medicine", "overview"},
        {8, "ktrx03", "q_medicine", "brand_pinyin_short_name"},
        {9, "ktrx03", "q_manual", "medicine_name"},
        {10, "ktrx03", "q_ccmi", "medicine_name"},
        {11, "ktrx04", "n_news", "news_title"},
        {12, "ktrx04", "n_news", "news_correlation"},
        {13, "ktrx04", "n_news", "news_key"},
    };
    return sources;
}

// A linear scan over the static list; the pointer returned stays valid for the program's life.
const GramSource* FindGramSource(std::string_view table, std::string_view column) {
    for (const GramSource& source : SearchGramSources()) {
        if (source.table == table && source.column == column) {
            return &source;
        }
    }
    return nullptr;
}

// `value` is pasted in verbatim, so it must already be a quoted text or a parameter. With begins
// and 'a', the range runs from 'a' to 'a' || char(1114111), the highest code point, so it takes
// every pair whose first character is 'a'.
std::string GramTest(std::string_view value, bool begins) {
    const std::string v(value);
    return begins ? "gram >= " + v + " and gram <= " + v + " || char(1114111)" : "gram = " + v;
}

std::vector<std::string> GramCharacters(std::string_view text) {
    std::vector<std::string> characters;
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte sets the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four. Anything else, such as a continuation byte, counts as one. A sequence cut
        // short at the end is clamped by substr.
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 1;  // a stray byte stands for itself
        std::string character(text.substr(at, length));
        // Only A to Z are lowered, so "Aé" gives "a" and the two bytes of "é" unchanged.
        if (length == 1 && lead >= 'A' && lead <= 'Z') {
            character[0] = static_cast<char>(lead - 'A' + 'a');
        }
        characters.push_back(std::move(character));
        at += length;
    }
    return characters;
}

std::vector<std::string> TextGrams(std::string_view text) {
    const std::vector<std::string> characters = GramCharacters(text);
    std::vector<std::string> grams;
    grams.reserve(characters.size());
    for (size_t i = 0; i < characters.size(); ++i) {
        // "abab" gives ab, ba, ab and b followed by kGramEnd; after sorting and dropping the
        // duplicate, the result is ab, b\x01, ba. Empty text gives no pairs.
        grams.push_back(characters[i] +
                        (i + 1 < characters.size() ? characters[i + 1] : std::string(kGramEnd)));
    }
    std::sort(grams.begin(), grams.end());
    // Duplicates must go: the key (source, gram, doc) would reject a second equal pair of one row,
    // and that insert would throw.
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    return grams;
}

void WriteSearchGrams(sqlite3* db, std::string_view database) {
    // The key leads with source, then gram, so a look-up of one source and a gram or gram range
    // runs along it. CREATE fails if the table already exists.
    const std::string create = "CREATE TABLE " + std::string(kSearchGramTable) +
                               " (source INTEGER, gram TEXT, doc INTEGER, "
                               "PRIMARY KEY (source, gram, doc)) WITHOUT ROWID";
    if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        ThrowEngineError(db, create);
    }
    StatementHandle insert = PrepareOrThrow(db, "INSERT INTO " + std::string(kSearchGramTable) +
                                                    " (source, gram, doc) VALUES (?1, ?2, ?3)");
    for (const GramSource& source : SearchGramSources()) {
        if (source.database != database) {
            continue;
        }
        // The rowid is stored as doc, so pairs point back to their rows.
        StatementHandle rows = PrepareOrThrow(db, "SELECT rowid, " + std::string(source.column) +
                                                      " FROM " + std::string(source.table));
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            // A NULL column gives no pairs, and `like` never matches NULL.
            if (sqlite3_column_type(rows.get(), 1) == SQLITE_NULL) {
                continue;
            }
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 1));
            const auto bytes = static_cast<size_t>(sqlite3_column_bytes(rows.get(), 1));
            for (const std::string& gram : TextGrams(std::string_view(text, bytes))) {
                // The single insert statement is reset and rebound for each pair; SQLITE_TRANSIENT
                // copies the gram, which goes out of scope after the loop.
                sqlite3_reset(insert.get());
                sqlite3_bind_int(insert.get(), 1, source.id);
                sqlite3_bind_text(insert.get(), 2, gram.data(), static_cast<int>(gram.size()),
                                  SQLITE_TRANSIENT);
                sqlite3_bind_int64(insert.get(), 3, sqlite3_column_int64(rows.get(), 0));
                if (sqlite3_step(insert.get()) != SQLITE_DONE) {
                    ThrowEngineError(db, kSearchGramTable);
                }
            }
        }
        // The loop ends on any result other than a row; anything but DONE is an engine error.
        if (rc != SQLITE_DONE) {
            ThrowEngineError(db, std::string(source.table));
        }
    }
    // Fingerprints are recorded only after every source of this database is paired.
    RecordFingerprints(db, kSearchGramTable, SourcesWhere([&](const GramSource& source) {
                           return source.database == database;
                       }));
}

bool SearchGramsCurrent(sqlite3* db) {
    try {
        // Only source tables this database has are compared, so a file holding some sources is
        // judged on those alone. Any std::runtime_error here reads as not current.
        return FingerprintsMatch(db, kSearchGramTable, SourcesWhere([&](const GramSource& source) {
                                     return TableExists(db, source.table);
                                 }));
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace zemorix::store
