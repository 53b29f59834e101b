#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/fulltext_records.h"
#include "store/sqlite_handles.h"

namespace zemorix::store {

// The full-text index of a data folder: a file of its own beside the three databases (written
// by whatever writes them), or in the user's cache folder when the program rebuilt it.
inline constexpr const char* kFullTextFile = "fulltext.dat";

// What the user typed, as searched: terms separated by blanks, each of which every record found
// must contain; a quoted phrase ("…" or “…”) is one term, its blanks included. A term is kept
// as its parts (the runs between its blanks), Latin letters in lower case.
struct FullTextTerm {
    std::vector<std::u32string> parts;
    std::string typed;  // as written, for marking it in a page
    bool operator==(const FullTextTerm&) const = default;
};
std::vector<FullTextTerm> ParseFullTextQuery(std::string_view typed);

// Where the first term that `text` holds stands, and how often each term stands there: the
// reference scan. A term matches at i when its parts stand from i on, one blank (a blank or a
// line feed of the shown text) between two parts.
struct TermMatches {
    size_t occurrences = 0;
    size_t first = 0;  // meaningful when occurrences > 0
};
TermMatches MatchTerm(std::u32string_view text, const FullTextTerm& term);

// Records as the search finds them: the index's number, kind, name, whether the name holds a
// term and how often the terms occur.
struct FullTextHit {
    std::uint32_t record = 0;
    RecordKind kind = RecordKind::Disease;
    bool nameHolds = false;
    std::uint32_t occurrences = 0;
};
// The records found, group by group (the kinds' order), each group in the order shown: names
// that hold a term first, then by how often the terms occur, then by name (pinyin order).
using FullTextGroups = std::array<std::vector<FullTextHit>, kRecordKinds>;

// A found record as a row shows it, and how to reach it.
struct FullTextDetail {
    std::string name;
    std::string section;  // "【禁忌】"; "【名称】" for the name
    std::string snippet;  // the text around the first occurrence, every term in 〖…〗
    int tab = -1;         // the package-insert tab that holds the section
    std::string target;
    std::string targetRow;
    RecordKind kind = RecordKind::Disease;
};
inline constexpr std::string_view kMarkOpen = "〖";
inline constexpr std::string_view kMarkClose = "〗";

// Progress of a long piece of work: done of all.
using WorkProgress = std::function<void(std::int64_t done, std::int64_t all)>;

// Builds the index of the records of `dataFolder` into `indexPath`: written beside it under
// another name and renamed into place once complete, so that a reader never sees half of it.
// Records what its sources looked like. Throws std::runtime_error.
void WriteFullTextIndex(const std::string& dataFolder, const std::string& indexPath,
                        const WorkProgress& progress = {});

// Whether the index at `indexPath` was built from the records of `dataFolder` as they are now
// (reads all of them: seconds at a large reference's size). False when anything is missing or
// cannot be read.
bool FullTextIndexCurrent(const std::string& indexPath, const std::string& dataFolder);

// Figures of an index: its records and the size of the shown text it covers, in bytes.
struct FullTextFigures {
    std::int64_t records = 0;
    std::int64_t textBytes = 0;
};

// An open index and the databases it was built from, for searching.
class FullTextIndex {
  public:
    // Throws std::runtime_error when either cannot be opened.
    FullTextIndex(const std::string& indexPath, const std::string& dataFolder);
    ~FullTextIndex();
    FullTextIndex(const FullTextIndex&) = delete;
    FullTextIndex& operator=(const FullTextIndex&) = delete;

    // The first `ordered` records of each group in their order (all by default); the rest
    // follow in no given order until OrderFirst puts more of them in order.
    FullTextGroups Find(const std::vector<FullTextTerm>& terms, size_t ordered = SIZE_MAX);
    void OrderFirst(std::vector<FullTextHit>& group, size_t count) const;
    // The row of a found record; the name alone (section and snippet empty) when the record is
    // no longer in the databases.
    FullTextDetail Detail(const FullTextHit& hit, const std::vector<FullTextTerm>& terms);
    FullTextFigures Figures() const { return figures_; }
    // Lets go of the caches that searching and showing hits built up; the records stay, so the
    // next search needs no reload.
    void ReleaseMemory();
    std::int64_t RecordCount() const { return static_cast<std::int64_t>(records_.size()); }
    // The kind and stored rowid of a record of the index.
    std::pair<RecordKind, std::int64_t> KeyOf(std::uint32_t record) const {
        return {records_.at(record).kind, records_.at(record).rowid};
    }

  private:
    // A record's texts stand in two shared buffers (texts_, folded_), not in strings of their
    // own: at a real reference's size they are tens of thousands of short texts, which would
    // take three times the memory as strings.
    struct Record {
        std::int64_t rowid;
        std::uint32_t nameOrder;
        // Its name, target and target row, one after the other in texts_.
        std::uint32_t texts;
        std::uint32_t nameSize;
        std::uint32_t targetSize;
        std::uint32_t targetRowSize;
        // Its name as compared, in folded_.
        std::uint32_t folded;
        std::uint32_t foldedSize;
        RecordKind kind;
    };
    std::string_view Name(const Record& record) const {
        return std::string_view(texts_).substr(record.texts, record.nameSize);
    }
    std::string_view Target(const Record& record) const {
        return std::string_view(texts_).substr(record.texts + record.nameSize, record.targetSize);
    }
    std::string_view TargetRow(const Record& record) const {
        return std::string_view(texts_).substr(record.texts + record.nameSize + record.targetSize,
                                               record.targetRowSize);
    }
    std::u32string_view FoldedName(const Record& record) const {
        return std::u32string_view(folded_).substr(record.folded, record.foldedSize);
    }
    class Postings;

    void LoadRecords();
    // The records holding `term`, as (record, occurrences, first) sorted by record.
    struct TermHits {
        std::vector<std::uint32_t> records;
        std::vector<std::uint32_t> counts;
    };
    TermHits FindTerm(const FullTextTerm& term);

    SqliteHandle index_;
    // The records of one pair or of the pairs one character begins; the same with their places.
    StatementHandle exact_;
    StatementHandle range_;
    StatementHandle exactPlaces_;
    StatementHandle rangePlaces_;
    // The size of the records of a range of pairs.
    StatementHandle sizes_;
    RecordSource source_;
    std::vector<Record> records_;
    std::string texts_;
    std::u32string folded_;
    FullTextFigures figures_;
};

// The reference the index is held to: every record's searched text, read once, scanned.
struct ScannedRecord {
    RecordKind kind;
    std::int64_t rowid;
    std::u32string text;
};
std::vector<ScannedRecord> ReadSearchedTexts(RecordSource& source);
// Whether `text` holds every term.
bool HoldsEveryTerm(std::u32string_view text, const std::vector<FullTextTerm>& terms);

}  // namespace zemorix::store
