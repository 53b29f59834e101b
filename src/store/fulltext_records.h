#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/derived_fingerprint.h"
#include "store/sqlite_handles.h"

namespace zemorix::store {

class FieldDecoder;

// The kinds of record that the full-text search finds, in the order of its groups.
enum class RecordKind { Disease = 0, Insert = 1, Question = 2, Article = 3, Compatibility = 4 };
inline constexpr int kRecordKinds = 5;
// "疾病", "药品说明书", "常见问题", "文章", "配伍".
std::string_view KindCaption(RecordKind kind);

// A part of a record's page under its heading ("【禁忌】"); the record's name is the first
// part, without a heading. `tab`: the package-insert tab that shows it (0 to 3), -1 elsewhere.
struct TextSection {
    std::string heading;
    std::string text;  // as shown (DisplayedText)
    int tab = -1;
};

// A record as its page shows it, and how the main window reaches it: a disease, a drug or an
// article by `target` (for a package insert and a question: the drug's name, with `targetRow`
// its row in the result list; for a compatibility warning: the two drugs `target` and
// `targetRow`). An empty target: nothing reaches the record.
struct SourceRecord {
    RecordKind kind = RecordKind::Disease;
    std::int64_t rowid = 0;
    std::string name;
    std::string target;
    std::string targetRow;
    std::vector<TextSection> sections;
};

// The text of a record as searched: every section's heading and text, each followed by a
// line feed, Latin letters in lower case; `starts` holds where each section begins.
struct SearchedText {
    std::u32string characters;
    std::vector<size_t> starts;
};
// `fold` false: the same characters as shown, at the same places.
SearchedText SearchedTextOf(const SourceRecord& record, bool fold = true);

// The three databases of a data folder, read for the full-text index through connections of
// its own (read-only, as every reader of them). Throws std::runtime_error naming the file.
class RecordSource {
  public:
    explicit RecordSource(const std::string& dataFolder);
    ~RecordSource();
    RecordSource(const RecordSource&) = delete;
    RecordSource& operator=(const RecordSource&) = delete;

    // Every record, kind by kind, each kind in stored order. `progress` gets the records done
    // and the records in all (for a progress bar); it may be empty.
    void ForEach(const std::function<void(const SourceRecord&)>& visit,
                 const std::function<void(std::int64_t done, std::int64_t all)>& progress = {});
    // One record again, by its kind and rowid, with the target the index keeps for it (the
    // drug whose name its questions carry). None when it is no longer there.
    std::optional<SourceRecord> Read(RecordKind kind, std::int64_t rowid, const std::string& target,
                                     const std::string& targetRow);

    // What every table the records are read from looks like now, as "file.table" and its
    // fingerprint.
    std::vector<std::pair<std::string, SourceFingerprint>> Fingerprints();

    // Lets go of what reading built up: the drugs' keys (made again on the next read that needs
    // them) and the connections' page caches.
    void ReleaseMemory();

  private:
    struct Drugs;
    void Compose(RecordKind kind, sqlite3_stmt* row, SourceRecord& record);
    const Drugs& DrugIndex();

    SqliteHandle diseases_;
    SqliteHandle drugs_;
    SqliteHandle info_;
    std::unique_ptr<FieldDecoder> diseaseDecoder_;
    std::unique_ptr<FieldDecoder> drugDecoder_;
    std::unique_ptr<Drugs> drugIndex_;
};

}  // namespace zemorix::store
