/*
 * Draws the search strings for full-text tests from scanned records. First come fixed strings
 * meant to match no text, then runs copied out of record texts. For each attempt, DrawSearchTerms
 * picks a record and a kind; RunStart looks for a spot without blanks or quotes (for latin kinds,
 * only lower-case ASCII word characters). The same seed and records give the same list.
 */
#include "gendb/search_terms.h"

#include <algorithm>

#include "gendb/random_source.h"
#include "store/fulltext_text.h"

namespace zemorix::gendb {
namespace {

// Lower case only, so latin runs are copied as lower case; the capital forms come from the
// upper-casing step in DrawSearchTerms.
bool IsAsciiWordish(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'%' || c == U'/' ||
           c == U'.' || c == U'-';
}

// A place of `text` where a run of `length` characters without a blank starts; npos when a
// few tries find none.
size_t RunStart(const std::u32string& text, size_t length, RandomSource& random, bool latin) {
    // A text no longer than the run has no place for it to start.
    if (text.size() <= length) {
        return std::u32string::npos;
    }
    // Tries 40 random starts rather than scanning, so npos does not prove that no run exists.
    for (int tries = 0; tries < 40; ++tries) {
        const auto at = static_cast<size_t>(random.Below(static_cast<int>(text.size() - length)));
        bool ok = true;
        for (size_t k = at; k < at + length && ok; ++k) {
            ok = !store::IsBlank(text[k]) && text[k] != U'"' && text[k] != U'“' &&
                 text[k] != U'”' && (!latin || IsAsciiWordish(text[k]));
        }
        if (ok) {
            return at;
        }
    }
    return std::u32string::npos;
}

}  // namespace

std::vector<std::string> DrawSearchTerms(const std::vector<store::ScannedRecord>& records,
                                         std::uint64_t seed, int count) {
    std::vector<std::string> terms;
    // Empty input gives an empty list, without the fixed terms either.
    if (records.empty()) {
        return terms;
    }
    RandomSource random(seed, "fulltext_terms");
    // Terms that no text holds.
    for (const char* nowhere : {"曌龘", "xqzv", "嬲饕餮", "9.99%", "qtqtqt", "爨"}) {
        terms.emplace_back(nowhere);
    }
    int attempts = 0;
    // The cap of count * 50 attempts ends the loop on sparse text, so the list may be shorter than
    // count. The six fixed terms count toward count.
    while (static_cast<int>(terms.size()) < count && attempts++ < count * 50) {
        const store::ScannedRecord& record =
            records[static_cast<size_t>(random.Below(static_cast<int>(records.size())))];
        // Kinds 7 to 9 take latin runs, kind 6 adds a second two-character run as another term,
        // kind 5 makes a quoted phrase when a blank and then a non-blank follow the run, and the
        // rest stay single runs.
        const int kind = random.Below(10);
        const bool latin = kind >= 7;
        const auto length = static_cast<size_t>(random.Between(1, 6));
        const size_t at = RunStart(record.text, length, random, latin);
        if (at == std::u32string::npos) {
            continue;
        }
        std::u32string term = record.text.substr(at, length);
        if (latin && random.Percent(50)) {
            // The same word in capitals: letter case must not matter.
            for (char32_t& c : term) {
                // Subtracting 32 turns ASCII a to z into A to Z; digits and marks stay as they
                // are.
                c = c >= U'a' && c <= U'z' ? c - 32 : c;
            }
        }
        std::string written = store::ToUtf8(term);
        if (kind == 6) {
            // Two runs at once, as two terms of one query.
            const store::ScannedRecord& other =
                records[static_cast<size_t>(random.Below(static_cast<int>(records.size())))];
            const size_t second = RunStart(other.text, 2, random, false);
            if (second != std::u32string::npos) {
                written += " " + store::ToUtf8(other.text.substr(second, 2));
            }
        } else if (kind == 5 && at + length + 3 < record.text.size() &&
                   store::IsBlank(record.text[at + length]) &&
                   !store::IsBlank(record.text[at + length + 1])) {
            // A phrase across a blank, quoted.
            written =
                "\"" + written + " " + store::ToUtf8(record.text.substr(at + length + 1, 2)) + "\"";
        }
        // Duplicates are dropped, but the attempt still counts toward the cap.
        if (std::find(terms.begin(), terms.end(), written) == terms.end()) {
            terms.push_back(std::move(written));
        }
    }
    return terms;
}

}  // namespace zemorix::gendb
