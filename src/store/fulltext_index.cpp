/*
 * Builds and queries a full-text index of the records that RecordSource yields, kept in an SQLite
 * file. WriteFullTextIndex scans every record once. It turns each searched text into character
 * pairs with their places, then writes one row per pair, one row per record, and meta rows holding
 * the source fingerprints into a side file that is renamed onto the index path at the end.
 * FullTextIndex opens that file through OpenReadOnly, loads every record row into memory and
 * answers terms from ParseFullTextQuery: FindTerm gives each term's records and counts, Find
 * intersects the terms and groups and orders the hits by kind, and Detail rereads one record from
 * the source to build a marked snippet. FullTextIndexCurrent tells whether the file's format and
 * fingerprints still match the data folder.
 */
#include "store/fulltext_index.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

#include "store/fulltext_text.h"
#include "store/pinyin_collation.h"
#include "store/read_only_vfs.h"

namespace zemorix::store {
namespace {

// The index holds, for every pair of neighbouring characters of the searched texts, the records
// that hold it and where: a pair is a key of two characters, the second a break (kBreak) when a
// blank or a line feed follows the first; a pair that begins with a blank is not kept, as no
// term holds one. A term of two characters is then found by its one pair; a longer one by its
// pairs at consecutive places; one character by every pair it begins. Each pair keeps its
// records (with how often the pair stands in each) apart from its places, so that the terms of
// one or two characters, the most common, read the records alone.
constexpr char32_t kBreak = 1;
// Written as the meta row "format"; the constructor rejects a file with any other value and
// FullTextIndexCurrent reports it as stale.
constexpr const char* kFormat = "fulltext-2";
// Characters of context that Detail keeps before and after the first occurrence in a snippet.
constexpr size_t kSnippetBefore = 14;
constexpr size_t kSnippetAfter = 46;

// The first character fills the high 32 bits and the second the low 32; any blank second becomes
// kBreak, so a blank and a line feed after the same character share one key. Example: 'a' then 'b'
// gives 0x00000061_00000062.
std::uint64_t PairKey(char32_t first, char32_t second) {
    return (static_cast<std::uint64_t>(first) << 32) | (IsBlank(second) ? kBreak : second);
}

// Keys as blobs, big-endian, so that the pairs that one character begins are one range.
std::array<unsigned char, 8> KeyBytes(std::uint64_t key) {
    // Byte 0 is the most significant, so 0x00000061_00000062 becomes 00 00 00 61 00 00 00 62; blob
    // order then equals numeric order, and every pair that 'a' begins lies in [0x61 << 32, 0x62 <<
    // 32).
    std::array<unsigned char, 8> bytes{};
    for (int i = 7; i >= 0; --i) {
        bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(key & 0xFF);
        key >>= 8;
    }
    return bytes;
}

// Seven bits per byte, lowest group first, with the high bit set on every byte but the last.
// Example: 300 is written as 0xAC 0x02.
void PutVarint(std::string& out, std::uint32_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

// Passes over `count` values by counting the bytes whose high bit is clear, each of which ends one
// value; there is no end check, so `count` must not exceed the values present.
void SkipVarints(const unsigned char*& at, std::uint32_t count) {
    while (count > 0) {
        if ((*at & 0x80) == 0) {
            --count;
        }
        ++at;
    }
}

// Inverse of PutVarint: it gathers seven bits per byte until a byte with the high bit clear, and
// leaves `at` just past it. The input must hold a whole value.
std::uint32_t GetVarint(const unsigned char*& at) {
    std::uint32_t value = 0;
    int shift = 0;
    while ((*at & 0x80) != 0) {
        value |= static_cast<std::uint32_t>(*at & 0x7F) << shift;
        shift += 7;
        ++at;
    }
    value |= static_cast<std::uint32_t>(*at) << shift;
    ++at;
    return value;
}

// Calls `visit(record, count)` for each entry of a pair's record list: the record as a step
// from the one before, then how often the pair stands in it.
template <typename Visit>
void ForEachRecord(const unsigned char* at, const unsigned char* end, Visit visit) {
    // Starts at 0 as the writer's lastRecord does, so the first step is the first record's id
    // itself.
    std::uint32_t record = 0;
    while (at < end) {
        record += GetVarint(at);
        const std::uint32_t count = GetVarint(at);
        visit(record, count);
    }
}

// sqlite3_exec runs every statement of a semicolon-separated string; any failure throws through
// ThrowEngineError with the SQL as context.
void Exec(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        ThrowEngineError(db, sql);
    }
}

// A NULL column gives an empty string; the length comes from sqlite3_column_bytes, so the text is
// not cut at a zero byte.
std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text == nullptr
               ? std::string()
               : std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// Row count, largest rowid and checksum joined by single spaces; writer and checker both use it,
// so equal strings mean all three figures are equal.
std::string FingerprintText(const SourceFingerprint& fingerprint) {
    return std::to_string(fingerprint.rowCount) + " " + std::to_string(fingerprint.maxRowid) + " " +
           fingerprint.checksum;
}

// A constraint of a term: the pair `key` (or, for `range`, any pair that the character `key`
// begins) stands `offset` places after the term's start.
struct Constraint {
    // The pair key, or, when `range` is set, the bare character whose pairs all qualify.
    std::uint64_t key;
    std::uint32_t offset;
    bool range;
};

// Example: the term "ab c" gives the pair ab at offset 0, the pair b-break at 1, and every pair c
// begins at 3. A part of one character that ends the term has no following character to pair with,
// which is why it becomes a range.
std::vector<Constraint> ConstraintsOf(const FullTextTerm& term) {
    std::vector<Constraint> constraints;
    std::uint32_t offset = 0;
    for (size_t k = 0; k < term.parts.size(); ++k) {
        const std::u32string& part = term.parts[k];
        const bool last = k + 1 == term.parts.size();
        for (size_t j = 0; j + 1 < part.size(); ++j) {
            constraints.push_back(
                {PairKey(part[j], part[j + 1]), offset + static_cast<std::uint32_t>(j), false});
        }
        const auto end = offset + static_cast<std::uint32_t>(part.size()) - 1;
        if (!last) {
            // A part that is not last must be followed by a blank, which PairKey turns into the
            // break pair.
            constraints.push_back({PairKey(part.back(), U' '), end, false});
        } else if (part.size() == 1) {
            constraints.push_back({part.back(), end, true});
        }
        // Plus one for the single blank between parts, the same spacing MatchTerm requires.
        offset += static_cast<std::uint32_t>(part.size()) + 1;
    }
    return constraints;
}

// Places of the constraint, record by record, each place moved back by its offset to the place
// where the term would start.
struct PlaceList {
    // Ascending record ids.
    std::vector<std::uint32_t> records;
    std::vector<std::uint32_t> starts;  // records.size() + 1 bounds into places
    // Places ascending within each record's bounds, which the binary_search in FindTerm relies on.
    std::vector<std::uint32_t> places;
};

}  // namespace

// Splits typed text into terms. A quoted run, with straight or curly quotes in any mix, is one
// term whose parts are its blank-separated words; every other word is a term of one part. Example:
// foo "Bar  baz" gives [foo] and [bar, baz], the second with typed "Bar baz". Parts are
// case-folded; `typed` keeps the characters as typed, joined by single blanks.
std::vector<FullTextTerm> ParseFullTextQuery(std::string_view typed) {
    std::vector<FullTextTerm> terms;
    const std::u32string text = ToCharacters(typed);
    size_t i = 0;
    const auto add = [&terms](std::u32string_view written) {
        FullTextTerm term;
        std::u32string part;
        std::u32string typedPart;
        const auto endPart = [&] {
            if (!part.empty()) {
                term.parts.push_back(std::move(part));
                term.typed += (term.typed.empty() ? "" : " ") + ToUtf8(typedPart);
                part.clear();
                typedPart.clear();
            }
        };
        for (const char32_t c : written) {
            if (IsBlank(c)) {
                endPart();
            } else {
                part += FoldCase(c);
                typedPart += c;
            }
        }
        endPart();
        // Empty quotes or a quoted run of only blanks add no term.
        if (term.parts.empty()) {
            return;
        }
        // A term whose folded parts equal those of an earlier term is dropped, so each one is
        // searched only once.
        const bool known = std::any_of(terms.begin(), terms.end(), [&term](const FullTextTerm& t) {
            return t.parts == term.parts;
        });
        if (!known) {
            terms.push_back(std::move(term));
        }
    };
    while (i < text.size()) {
        const char32_t c = text[i];
        if (IsBlank(c)) {
            ++i;
        } else if (c == U'"' || c == U'“' || c == U'”') {
            // An unclosed quote runs to the end of the text; `end + 1` then lies past the end,
            // which ends the loop.
            size_t end = i + 1;
            while (end < text.size() && text[end] != U'"' && text[end] != U'”' &&
                   text[end] != U'“') {
                ++end;
            }
            add(std::u32string_view(text).substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // A word ends at a blank or at any quote, so ab"cd" gives the word ab and then the
            // quoted cd.
            size_t end = i;
            while (end < text.size() && !IsBlank(text[end]) && text[end] != U'"' &&
                   text[end] != U'“' && text[end] != U'”') {
                ++end;
            }
            add(std::u32string_view(text).substr(i, end - i));
            i = end;
        }
    }
    return terms;
}

// Finds the first part anywhere in `text`; each later part must follow after exactly one blank. It
// returns the number of starts that match and the first of them.
TermMatches MatchTerm(std::u32string_view text, const FullTextTerm& term) {
    TermMatches matches;
    if (term.parts.empty()) {
        return matches;
    }
    const std::u32string& first = term.parts.front();
    for (size_t at = text.find(first); at != std::u32string_view::npos;
         at = text.find(first, at + 1)) {
        size_t next = at + first.size();
        bool all = true;
        for (size_t k = 1; k < term.parts.size() && all; ++k) {
            all = next < text.size() && IsBlank(text[next]) &&
                  text.substr(next + 1, term.parts[k].size()) == term.parts[k];
            // Only the substring is compared, so a part may end in the middle of a word.
            next += 1 + term.parts[k].size();
        }
        if (all) {
            if (matches.occurrences == 0) {
                matches.first = at;
            }
            ++matches.occurrences;
        }
    }
    return matches;
}

bool HoldsEveryTerm(std::u32string_view text, const std::vector<FullTextTerm>& terms) {
    return std::all_of(terms.begin(), terms.end(), [text](const FullTextTerm& term) {
        return MatchTerm(text, term).occurrences > 0;
    });
}

// The kind, rowid and searched characters of every record, in the source's order.
std::vector<ScannedRecord> ReadSearchedTexts(RecordSource& source) {
    std::vector<ScannedRecord> records;
    source.ForEach([&records](const SourceRecord& record) {
        records.push_back({record.kind, record.rowid, SearchedTextOf(record).characters});
    });
    return records;
}

// ---- Writing ----

void WriteFullTextIndex(const std::string& dataFolder, const std::string& indexPath,
                        const WorkProgress& progress) {
    // The fingerprints written to meta are the ones taken before the scan.
    RecordSource source(dataFolder);
    const auto fingerprints = source.Fingerprints();

    // Per pair: `records` holds each record as a step from the one before plus its count of
    // places, and `places` holds those places, each delta-coded from 0 within its record.
    struct List {
        std::string records;
        std::string places;
        std::uint32_t lastRecord = 0;
    };
    std::unordered_map<std::uint64_t, List> lists;
    struct Row {
        RecordKind kind;
        std::int64_t rowid;
        std::string name;
        std::string target;
        std::string targetRow;
    };
    std::vector<Row> rows;
    std::int64_t textBytes = 0;
    // Reused for every record and cleared before each one.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> pairs;
    source.ForEach(
        [&](const SourceRecord& record) {
            // The position in `rows` becomes the ft_record id and later the index into records_.
            const auto id = static_cast<std::uint32_t>(rows.size());
            rows.push_back(
                {record.kind, record.rowid, record.name, record.target, record.targetRow});
            for (const TextSection& section : record.sections) {
                textBytes +=
                    static_cast<std::int64_t>(section.heading.size() + section.text.size());
            }
            const SearchedText text = SearchedTextOf(record);
            pairs.clear();
            // Example: "ab ab" gives ab at 0, b-break at 1 and ab at 3; the blank at 2 begins no
            // pair, and the last character begins none.
            for (size_t i = 0; i + 1 < text.characters.size(); ++i) {
                if (!IsBlank(text.characters[i])) {
                    pairs.emplace_back(PairKey(text.characters[i], text.characters[i + 1]),
                                       static_cast<std::uint32_t>(i));
                }
            }
            // Sorting groups equal keys and puts each key's places in ascending order.
            std::sort(pairs.begin(), pairs.end());
            for (size_t i = 0; i < pairs.size();) {
                size_t end = i;
                while (end < pairs.size() && pairs[end].first == pairs[i].first) {
                    ++end;
                }
                List& list = lists[pairs[i].first];
                // Ids only grow, so the step is never negative.
                PutVarint(list.records, id - list.lastRecord);
                list.lastRecord = id;
                PutVarint(list.records, static_cast<std::uint32_t>(end - i));
                // Places restart from 0 in each record, just as Decode restarts `place` for each
                // one. For "ab ab", ab stores count 2 and places 0, 3.
                std::uint32_t last = 0;
                for (size_t k = i; k < end; ++k) {
                    PutVarint(list.places, pairs[k].second - last);
                    last = pairs[k].second;
                }
                i = end;
            }
        },
        progress);

    // Names in pinyin order within each kind.
    std::vector<std::uint32_t> order(rows.size());
    // Ranks every record by pinyin order of its name, with ties kept in id order; nameOrder[id] is
    // that record's rank.
    std::iota(order.begin(), order.end(), 0U);
    std::stable_sort(order.begin(), order.end(), [&rows](std::uint32_t a, std::uint32_t b) {
        return ComparePinyin(rows[a].name, rows[b].name) < 0;
    });
    std::vector<std::uint32_t> nameOrder(rows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        nameOrder[order[i]] = static_cast<std::uint32_t>(i);
    }

    // The index is built in a side file. The index path is replaced only after the commit, so a
    // failed build leaves any earlier index in place.
    const std::string partial = indexPath + ".partial";
    std::filesystem::remove(partial);
    SqliteHandle db;
    {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(partial.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        db.reset(raw);
        if (rc != SQLITE_OK) {
            throw std::runtime_error(partial + ": " +
                                     (raw != nullptr ? sqlite3_errmsg(raw) : "cannot open"));
        }
    }
    // No journal and no syncing: a failed build only leaves a partial file behind, which the next
    // build removes first.
    Exec(db.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
    Exec(db.get(),
         "CREATE TABLE ft_meta (name TEXT PRIMARY KEY, value TEXT);"
         "CREATE TABLE ft_record (id INTEGER PRIMARY KEY, kind INTEGER, source_rowid INTEGER, "
         "name TEXT, name_order INTEGER, target TEXT, target_row TEXT);"
         "CREATE TABLE ft_pair (pair BLOB PRIMARY KEY, records BLOB, places BLOB) WITHOUT ROWID;");
    {
        StatementHandle insert =
            PrepareOrThrow(db.get(), "INSERT INTO ft_record VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            sqlite3_reset(insert.get());
            sqlite3_bind_int64(insert.get(), 1, static_cast<sqlite3_int64>(i));
            sqlite3_bind_int(insert.get(), 2, static_cast<int>(row.kind));
            sqlite3_bind_int64(insert.get(), 3, row.rowid);
            // SQLITE_STATIC holds because the row strings outlive the step.
            sqlite3_bind_text(insert.get(), 4, row.name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert.get(), 5, nameOrder[i]);
            sqlite3_bind_text(insert.get(), 6, row.target.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert.get(), 7, row.targetRow.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(insert.get()) != SQLITE_DONE) {
                ThrowEngineError(db.get(), "ft_record");
            }
        }
    }
    {
        std::vector<std::uint64_t> keys;
        keys.reserve(lists.size());
        for (const auto& [key, list] : lists) {
            keys.push_back(key);
        }
        // Rows go in ascending key order, the primary-key order of the WITHOUT ROWID table.
        std::sort(keys.begin(), keys.end());
        StatementHandle insert =
            PrepareOrThrow(db.get(), "INSERT INTO ft_pair VALUES (?1, ?2, ?3)");
        for (const std::uint64_t key : keys) {
            const auto bytes = KeyBytes(key);
            const List& list = lists[key];
            sqlite3_reset(insert.get());
            sqlite3_bind_blob(insert.get(), 1, bytes.data(), 8, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert.get(), 2, list.records.data(),
                              static_cast<int>(list.records.size()), SQLITE_STATIC);
            sqlite3_bind_blob(insert.get(), 3, list.places.data(),
                              static_cast<int>(list.places.size()), SQLITE_STATIC);
            if (sqlite3_step(insert.get()) != SQLITE_DONE) {
                ThrowEngineError(db.get(), "ft_pair");
            }
        }
    }
    {
        StatementHandle insert = PrepareOrThrow(db.get(), "INSERT INTO ft_meta VALUES (?1, ?2)");
        std::vector<std::pair<std::string, std::string>> meta = {
            {"format", kFormat},
            {"records", std::to_string(rows.size())},
            {"text_bytes", std::to_string(textBytes)},
        };
        // One row per source table, named "source " plus the table, compared by
        // FullTextIndexCurrent.
        for (const auto& [table, fingerprint] : fingerprints) {
            meta.emplace_back("source " + table, FingerprintText(fingerprint));
        }
        for (const auto& [name, value] : meta) {
            sqlite3_reset(insert.get());
            sqlite3_bind_text(insert.get(), 1, name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert.get(), 2, value.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(insert.get()) != SQLITE_DONE) {
                ThrowEngineError(db.get(), "ft_meta");
            }
        }
    }
    Exec(db.get(), "COMMIT");
    // The handle is closed before the rename.
    db.reset();
    std::filesystem::rename(partial, indexPath);
}

namespace {

// The meta rows of an index file.
std::unordered_map<std::string, std::string> ReadMeta(sqlite3* db) {
    std::unordered_map<std::string, std::string> meta;
    StatementHandle rows = PrepareOrThrow(db, "SELECT name, value FROM ft_meta");
    while (sqlite3_step(rows.get()) == SQLITE_ROW) {
        meta[Text(rows.get(), 0)] = Text(rows.get(), 1);
    }
    return meta;
}

SqliteHandle OpenIndex(const std::string& indexPath) {
    SqliteHandle db;
    // A missing path fails before OpenReadOnly is called; otherwise the engine's message is used
    // when a handle exists.
    if (!std::filesystem::exists(indexPath) || OpenReadOnly(indexPath, db) != SQLITE_OK) {
        throw std::runtime_error(indexPath + ": " +
                                 (db ? sqlite3_errmsg(db.get()) : std::string("cannot open")));
    }
    return db;
}

}  // namespace

// True only when the file opens, its format matches, and every table the data folder reports now
// has an equal recorded fingerprint.
bool FullTextIndexCurrent(const std::string& indexPath, const std::string& dataFolder) {
    try {
        SqliteHandle db = OpenIndex(indexPath);
        const auto meta = ReadMeta(db.get());
        const auto format = meta.find("format");
        if (format == meta.end() || format->second != kFormat) {
            return false;
        }
        RecordSource source(dataFolder);
        for (const auto& [table, fingerprint] : source.Fingerprints()) {
            const auto recorded = meta.find("source " + table);
            if (recorded == meta.end() || recorded->second != FingerprintText(fingerprint)) {
                return false;
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- Searching ----

FullTextIndex::FullTextIndex(const std::string& indexPath, const std::string& dataFolder)
    : index_(OpenIndex(indexPath)), source_(dataFolder) {
    const auto meta = ReadMeta(index_.get());
    const auto format = meta.find("format");
    if (format == meta.end() || format->second != kFormat) {
        throw std::runtime_error(indexPath + ": not a full-text index of this program");
    }
    const auto text = meta.find("text_bytes");
    // Without a text_bytes row the figure is 0; a row that is not a number makes std::stoll throw.
    figures_.textBytes = text == meta.end() ? 0 : std::stoll(text->second);
    // exact_ and range_ read only the records lists; exactPlaces_ and rangePlaces_ read the places
    // as well; sizes_ sums the byte lengths of the records lists, which FindTerm uses to order
    // pairs.
    exact_ = PrepareOrThrow(index_.get(), "SELECT records FROM ft_pair WHERE pair = ?1");
    range_ =
        PrepareOrThrow(index_.get(), "SELECT records FROM ft_pair WHERE pair >= ?1 AND pair < ?2");
    exactPlaces_ =
        PrepareOrThrow(index_.get(), "SELECT records, places FROM ft_pair WHERE pair = ?1");
    sizes_ = PrepareOrThrow(
        index_.get(), "SELECT sum(length(records)) FROM ft_pair WHERE pair >= ?1 AND pair < ?2");
    rangePlaces_ = PrepareOrThrow(
        index_.get(), "SELECT records, places FROM ft_pair WHERE pair >= ?1 AND pair < ?2");
    LoadRecords();
    figures_.records = static_cast<std::int64_t>(records_.size());
}

FullTextIndex::~FullTextIndex() = default;

// Releases the index connection's cache memory and asks the source to do the same.
void FullTextIndex::ReleaseMemory() {
    sqlite3_db_release_memory(index_.get());
    source_.ReleaseMemory();
}

// Loads ft_record in id order, so records_[id] is the record with that id, and packs the texts
// into two shared strings to avoid per-record allocations.
void FullTextIndex::LoadRecords() {
    StatementHandle count = PrepareOrThrow(index_.get(), "SELECT count(*) FROM ft_record");
    if (sqlite3_step(count.get()) == SQLITE_ROW) {
        records_.reserve(static_cast<size_t>(sqlite3_column_int64(count.get(), 0)));
    }
    StatementHandle rows = PrepareOrThrow(
        index_.get(),
        "SELECT kind, source_rowid, name_order, name, target, target_row FROM ft_record "
        "ORDER BY id");
    // Offsets and sizes are kept as 32-bit values, so any larger value throws rather than
    // wrapping.
    const auto size32 = [](size_t size) {
        if (size > UINT32_MAX) {
            throw std::runtime_error("the full-text index's record texts are too large");
        }
        return static_cast<std::uint32_t>(size);
    };
    while (sqlite3_step(rows.get()) == SQLITE_ROW) {
        const std::string name = Text(rows.get(), 3);
        const std::string target = Text(rows.get(), 4);
        const std::string targetRow = Text(rows.get(), 5);
        const std::u32string folded = FoldedCharacters(DisplayedText(name));
        // Each record keeps its rowid, name rank, where its name, target and target row start in
        // texts_ together with their sizes, and where its folded displayed name starts in folded_
        // together with its size.
        records_.push_back({sqlite3_column_int64(rows.get(), 1),
                            static_cast<std::uint32_t>(sqlite3_column_int64(rows.get(), 2)),
                            size32(texts_.size()), size32(name.size()), size32(target.size()),
                            size32(targetRow.size()), size32(folded_.size()), size32(folded.size()),
                            static_cast<RecordKind>(sqlite3_column_int(rows.get(), 0))});
        texts_ += name;
        texts_ += target;
        texts_ += targetRow;
        folded_ += folded;
        // The ends too: every offset a record adds to must fit.
        size32(texts_.size());
        size32(folded_.size());
    }
    // Drops the spare capacity left by growing the two strings.
    texts_.shrink_to_fit();
    folded_.shrink_to_fit();
}

namespace {

// Calls `visit` with the records (begin, end) of every pair the constraint names, and its places
// when the statement reads them (else nullptr).
template <typename Visit>
void ForEachList(sqlite3_stmt* exact, sqlite3_stmt* range, const Constraint& constraint,
                 Visit visit) {
    // Runs the range statement for range constraints and the exact one otherwise, reset first so
    // any earlier use is cleared.
    sqlite3_stmt* statement = constraint.range ? range : exact;
    sqlite3_reset(statement);
    if (constraint.range) {
        // The character sits in the high half, so the range covers every second character: for 'c'
        // it spans [0x63 << 32, 0x64 << 32).
        const auto low = KeyBytes(constraint.key << 32);
        const auto high = KeyBytes((constraint.key + 1) << 32);
        sqlite3_bind_blob(statement, 1, low.data(), 8, SQLITE_TRANSIENT);
        sqlite3_bind_blob(statement, 2, high.data(), 8, SQLITE_TRANSIENT);
    } else {
        const auto key = KeyBytes(constraint.key);
        sqlite3_bind_blob(statement, 1, key.data(), 8, SQLITE_TRANSIENT);
    }
    // The statements differ only in whether they read a second column, so that column count tells
    // whether places are available.
    const bool places = sqlite3_column_count(statement) > 1;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // The blobs stay valid only until the next step, which is why `visit` runs before it.
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 0));
        const auto size = static_cast<size_t>(sqlite3_column_bytes(statement, 0));
        const unsigned char* at = nullptr;
        if (places) {
            at = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 1));
        }
        // SQLite returns a null pointer for a zero-length blob, so an empty list is passed over.
        if (bytes != nullptr) {
            visit(bytes, bytes + size, at);
        }
    }
    // Reset again so that the statement keeps no read open between calls.
    sqlite3_reset(statement);
}

// Every place of the constraint, record by record, moved back by its offset; only in the
// records of `within` (sorted) when given: the places of the others are passed over.
PlaceList Decode(sqlite3_stmt* exact, sqlite3_stmt* range, const Constraint& constraint,
                 const std::vector<std::uint32_t>* within) {
    // Used only for range constraints, whose several rows each hold ascending records and must be
    // merged.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> all;
    PlaceList list;
    // An exact constraint reads one row, whose records already ascend, so they are appended as
    // they come.
    const bool one = !constraint.range;
    ForEachList(
        exact, range, constraint,
        [&](const unsigned char* at, const unsigned char* end, const unsigned char* places) {
            ForEachRecord(at, end, [&](std::uint32_t record, std::uint32_t count) {
                if (within != nullptr &&
                    !std::binary_search(within->begin(), within->end(), record)) {
                    // The places of a skipped record must still be consumed to keep `places` in
                    // step with the records.
                    SkipVarints(places, count);
                    return;
                }
                if (one) {
                    list.records.push_back(record);
                    list.starts.push_back(static_cast<std::uint32_t>(list.places.size()));
                }
                std::uint32_t place = 0;
                for (std::uint32_t k = 0; k < count; ++k) {
                    place += GetVarint(places);
                    // A place before the offset would put the term's start before the text, so it
                    // cannot be part of a match.
                    if (place < constraint.offset) {
                        continue;
                    }
                    if (one) {
                        list.places.push_back(place - constraint.offset);
                    } else {
                        all.emplace_back(record, place - constraint.offset);
                    }
                }
            });
        });
    if (!one) {
        // Sorting by record and then place merges the rows of a range and keeps places ascending
        // within each record.
        std::sort(all.begin(), all.end());
        for (const auto& [record, place] : all) {
            if (list.records.empty() || list.records.back() != record) {
                list.records.push_back(record);
                list.starts.push_back(static_cast<std::uint32_t>(list.places.size()));
            }
            list.places.push_back(place);
        }
    }
    // The closing bound, so that starts[i + 1] exists for the last record.
    list.starts.push_back(static_cast<std::uint32_t>(list.places.size()));
    return list;
}

// Moves `cursor` on to `record` in the ascending `records` (never back); whether it is there.
bool SeekRecord(const std::vector<std::uint32_t>& records, size_t& cursor, std::uint32_t record) {
    // Searches only from `cursor` on, so callers must seek ascending records; the cursor stays at
    // the first record not below `record`.
    cursor =
        static_cast<size_t>(std::lower_bound(records.begin() + static_cast<std::ptrdiff_t>(cursor),
                                             records.end(), record) -
                            records.begin());
    return cursor < records.size() && records[cursor] == record;
}

}  // namespace

// Returns each record that holds the term, ascending, with how often the term stands in it.
FullTextIndex::TermHits FullTextIndex::FindTerm(const FullTextTerm& term) {
    TermHits hits;
    const std::vector<Constraint> constraints = ConstraintsOf(term);
    // Only a term of one part with two characters gives a single exact constraint; its stored
    // count per record is the answer.
    if (constraints.size() == 1 && !constraints.front().range) {
        // Two characters: the pair's own counts.
        ForEachList(exact_.get(), range_.get(), constraints.front(),
                    [&](const unsigned char* at, const unsigned char* end, const unsigned char*) {
                        ForEachRecord(at, end, [&](std::uint32_t record, std::uint32_t count) {
                            hits.records.push_back(record);
                            hits.counts.push_back(count);
                        });
                    });
        return hits;
    }
    if (constraints.size() == 1) {
        // One character: every pair it begins, counted record by record.
        std::vector<std::uint32_t> counts(records_.size(), 0);
        ForEachList(exact_.get(), range_.get(), constraints.front(),
                    [&](const unsigned char* at, const unsigned char* end, const unsigned char*) {
                        ForEachRecord(at, end, [&](std::uint32_t record, std::uint32_t count) {
                            if (record < counts.size()) {
                                counts[record] += count;
                            }
                        });
                    });
        for (size_t r = 0; r < counts.size(); ++r) {
            if (counts[r] > 0) {
                hits.records.push_back(static_cast<std::uint32_t>(r));
                hits.counts.push_back(counts[r]);
            }
        }
        return hits;
    }
    // Longer terms: the places of every pair, the term standing where all of them stand. The
    // pair of the fewest records first; the others' places only in the records still in.
    std::vector<std::pair<std::int64_t, Constraint>> bySize;
    for (const Constraint& constraint : constraints) {
        const std::uint64_t low = constraint.range ? constraint.key << 32 : constraint.key;
        const std::uint64_t high =
            constraint.range ? (constraint.key + 1) << 32 : constraint.key + 1;
        const auto lowBytes = KeyBytes(low);
        const auto highBytes = KeyBytes(high);
        sqlite3_reset(sizes_.get());
        sqlite3_bind_blob(sizes_.get(), 1, lowBytes.data(), 8, SQLITE_TRANSIENT);
        sqlite3_bind_blob(sizes_.get(), 2, highBytes.data(), 8, SQLITE_TRANSIENT);
        // The byte length of the records lists stands for how many records hold the pair.
        const std::int64_t size =
            sqlite3_step(sizes_.get()) == SQLITE_ROW ? sqlite3_column_int64(sizes_.get(), 0) : 0;
        sqlite3_reset(sizes_.get());
        // A pair in no record means the term cannot stand anywhere.
        if (size == 0) {
            return hits;
        }
        bySize.emplace_back(size, constraint);
    }
    // Stable, so equal sizes keep the term's own order.
    std::stable_sort(bySize.begin(), bySize.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PlaceList> lists;
    lists.reserve(constraints.size());
    std::vector<std::uint32_t> within;
    for (const auto& [size, constraint] : bySize) {
        // Each list after the first reads only the records of the list before it, and that list is
        // already limited to all earlier ones, so the decoded sets keep shrinking.
        lists.push_back(Decode(exactPlaces_.get(), rangePlaces_.get(), constraint,
                               lists.empty() ? nullptr : &within));
        if (lists.back().records.empty()) {
            return hits;
        }
        within = lists.back().records;
    }
    // The driver is the list with the smallest records blob. Each record it holds must be found in
    // every other list before its places are checked.
    const PlaceList& driver = lists.front();
    std::vector<size_t> cursor(lists.size(), 0);
    for (size_t d = 0; d < driver.records.size(); ++d) {
        const std::uint32_t record = driver.records[d];
        bool everywhere = true;
        for (size_t l = 1; l < lists.size() && everywhere; ++l) {
            everywhere = SeekRecord(lists[l].records, cursor[l], record);
        }
        if (!everywhere) {
            continue;
        }
        std::uint32_t count = 0;
        // A driver place counts when every other list has the same start in this record.
        for (std::uint32_t p = driver.starts[d]; p < driver.starts[d + 1]; ++p) {
            const std::uint32_t place = driver.places[p];
            bool all = true;
            for (size_t l = 1; l < lists.size() && all; ++l) {
                const PlaceList& list = lists[l];
                const auto begin = list.places.begin() + list.starts[cursor[l]];
                const auto finish = list.places.begin() + list.starts[cursor[l] + 1];
                all = std::binary_search(begin, finish, place);
            }
            count += all ? 1 : 0;
        }
        if (count > 0) {
            hits.records.push_back(record);
            hits.counts.push_back(count);
        }
    }
    return hits;
}

// Returns nothing if any term is in no record. It intersects the terms' records starting from the
// rarest, adds up their counts, and groups the hits by kind. Only the first `ordered` hits of each
// group are put in order.
FullTextGroups FullTextIndex::Find(const std::vector<FullTextTerm>& terms, size_t ordered) {
    FullTextGroups groups;
    if (terms.empty()) {
        return groups;
    }
    std::vector<TermHits> perTerm;
    for (const FullTextTerm& term : terms) {
        perTerm.push_back(FindTerm(term));
        if (perTerm.back().records.empty()) {
            return groups;
        }
    }
    // The term with the fewest records drives; SeekRecord then moves the other cursors forward
    // only.
    std::sort(perTerm.begin(), perTerm.end(), [](const TermHits& a, const TermHits& b) {
        return a.records.size() < b.records.size();
    });
    std::vector<size_t> cursor(perTerm.size(), 0);
    const TermHits& driver = perTerm.front();
    for (size_t d = 0; d < driver.records.size(); ++d) {
        const std::uint32_t record = driver.records[d];
        std::uint32_t occurrences = driver.counts[d];
        bool all = true;
        for (size_t t = 1; t < perTerm.size() && all; ++t) {
            all = SeekRecord(perTerm[t].records, cursor[t], record);
            if (all) {
                occurrences += perTerm[t].counts[cursor[t]];
            }
        }
        // A record id outside records_ is passed over rather than read.
        if (!all || record >= records_.size()) {
            continue;
        }
        const Record& r = records_[record];
        const std::u32string_view foldedName = FoldedName(r);
        bool nameHolds = false;
        // A term of one part is a plain substring test; longer terms need MatchTerm's blank
        // spacing.
        for (const FullTextTerm& term : terms) {
            nameHolds =
                nameHolds || (term.parts.size() == 1
                                  ? foldedName.find(term.parts[0]) != std::u32string_view::npos
                                  : MatchTerm(foldedName, term).occurrences > 0);
        }
        groups[static_cast<size_t>(r.kind)].push_back({record, r.kind, nameHolds, occurrences});
    }
    for (std::vector<FullTextHit>& group : groups) {
        OrderFirst(group, ordered);
    }
    return groups;
}

// Hits whose name holds a term come first, then those with more occurrences, then lower name rank,
// then lower record id, which makes the order total. When `count` is smaller than the group, only
// the first `count` positions are sorted; the rest are left unordered.
void FullTextIndex::OrderFirst(std::vector<FullTextHit>& group, size_t count) const {
    const auto before = [this](const FullTextHit& a, const FullTextHit& b) {
        if (a.nameHolds != b.nameHolds) {
            return a.nameHolds;
        }
        if (a.occurrences != b.occurrences) {
            return a.occurrences > b.occurrences;
        }
        const std::uint32_t orderA = records_[a.record].nameOrder;
        const std::uint32_t orderB = records_[b.record].nameOrder;
        return orderA != orderB ? orderA < orderB : a.record < b.record;
    };
    if (count >= group.size()) {
        std::sort(group.begin(), group.end(), before);
    } else {
        std::partial_sort(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(count),
                          group.end(), before);
    }
}

FullTextDetail FullTextIndex::Detail(const FullTextHit& hit,
                                     const std::vector<FullTextTerm>& terms) {
    // `at` throws for a record outside records_.
    const Record& r = records_.at(hit.record);
    FullTextDetail detail;
    detail.name = Name(r);
    detail.kind = r.kind;
    detail.target = Target(r);
    detail.targetRow = TargetRow(r);
    // If the source no longer has the record, the detail has no section or snippet.
    const std::optional<SourceRecord> record =
        source_.Read(r.kind, r.rowid, detail.target, detail.targetRow);
    if (!record) {
        return detail;
    }
    const SearchedText shown = SearchedTextOf(*record, false);
    // Folding one character at a time keeps `folded` the same length as `shown`, so positions in
    // one match the other.
    SearchedText folded = shown;
    for (char32_t& c : folded.characters) {
        c = FoldCase(c);
    }
    // The first occurrence past the name, which the row names anyway; else the name's.
    size_t first = std::u32string::npos;
    // Searching starts past the first section, which is the name. Example: with the text starting
    // at 10 and matches at 3 in the name and at 25 later, `first` is 25; the name's 3 is used only
    // when nothing stands past it.
    const size_t pastName = folded.starts.size() > 1 ? folded.starts[1] : 0;
    for (const size_t from : {pastName, size_t{0}}) {
        for (const FullTextTerm& term : terms) {
            const TermMatches matches =
                MatchTerm(std::u32string_view(folded.characters).substr(from), term);
            if (matches.occurrences > 0) {
                first = std::min(first, from + matches.first);
            }
        }
        if (first != std::u32string::npos) {
            break;
        }
    }
    if (first == std::u32string::npos) {
        return detail;
    }
    size_t section = 0;
    // The last section starting at or before `first`.
    while (section + 1 < folded.starts.size() && folded.starts[section + 1] <= first) {
        ++section;
    }
    const TextSection& part = record->sections[section];
    detail.section = part.heading.empty() ? "【名称】" : part.heading;
    detail.tab = part.tab;
    // A negative tab becomes 0 for Insert records.
    if (detail.tab < 0 && (r.kind == RecordKind::Insert)) {
        detail.tab = 0;
    }
    // The snippet stays within the section's text when the term stands there, not its heading.
    size_t sectionStart = folded.starts[section];
    if (!part.heading.empty()) {
        // The heading is followed by one separator character before the text. Example: a section
        // at 100 with a 4-character heading has its text at 105, and a `first` of 120 keeps the
        // snippet from 105 on.
        const size_t textStart = sectionStart + ToCharacters(part.heading).size() + 1;
        sectionStart = first >= textStart ? textStart : sectionStart;
    }
    // One before the next section's start, or the last character for the final section.
    const size_t sectionEnd = section + 1 < folded.starts.size() ? folded.starts[section + 1] - 1
                                                                 : folded.characters.size() - 1;
    // Example: sectionStart 100 and first 120 give from 106 and to min(sectionEnd, 166); a first
    // of 110 gives from 100.
    const size_t from =
        first > sectionStart + kSnippetBefore ? first - kSnippetBefore : sectionStart;
    const size_t to = std::min(sectionEnd, first + kSnippetAfter);
    // Marks over every occurrence inside the snippet.
    std::vector<int> marked(to - from, 0);
    const std::u32string_view window =
        std::u32string_view(folded.characters).substr(from, to - from);
    for (const FullTextTerm& term : terms) {
        // Each pass finds the next occurrence from `at` on; when none is left, this term is done.
        for (size_t at = 0; at < window.size(); ++at) {
            const TermMatches matches = MatchTerm(window.substr(at), term);
            if (matches.occurrences == 0) {
                break;
            }
            const size_t start = at + matches.first;
            size_t length = 0;
            for (const std::u32string& p : term.parts) {
                // The parts' sizes plus one blank between each pair of parts: "ab c" marks 4
                // characters. A mark that would run past the window is cut at its end.
                length += p.size() + 1;
            }
            length -= 1;
            for (size_t k = start; k < std::min(window.size(), start + length); ++k) {
                marked[k] = 1;
            }
            // Set to the start, the loop's increment then tries the next character, so overlapping
            // occurrences are marked too.
            at = start;
        }
    }
    // An ellipsis shows that the snippet begins after the section's start.
    std::string snippet = from > sectionStart ? "…" : "";
    for (size_t k = 0; k < window.size(); ++k) {
        if (marked[k] != 0 && (k == 0 || marked[k - 1] == 0)) {
            // Adjacent marked characters form one run, opened and closed once.
            snippet += kMarkOpen;
        }
        // The characters are taken from `shown`, so the snippet keeps the original case; a line
        // feed is shown as a blank.
        const char32_t c = shown.characters[from + k];
        AppendUtf8(snippet, c == U'\n' ? U' ' : c);
        if (marked[k] != 0 && (k + 1 == window.size() || marked[k + 1] == 0)) {
            snippet += kMarkClose;
        }
    }
    if (to < sectionEnd) {
        snippet += "…";
    }
    detail.snippet = std::move(snippet);
    return detail;
}

}  // namespace zemorix::store
