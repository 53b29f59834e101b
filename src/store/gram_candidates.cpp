#include "store/gram_candidates.h"

#include <algorithm>

#include "store/pair_membership.h"
#include "store/search_grams.h"
#include "store/sql_quote.h"

namespace zemorix::store {

namespace {

// How many literal parts of a key, and pairs of a part, the candidates are taken from.
constexpr size_t kPartsUsed = 4;
constexpr size_t kPairsPerPart = 6;

// The literal parts of a like pattern, each as its characters.
std::vector<std::vector<std::string>> LiteralParts(std::string_view key) {
    std::vector<std::vector<std::string>> parts(1);
    for (std::string& character : GramCharacters(key)) {
        if (character == "%" || character == "_") {
            if (!parts.back().empty()) {
                parts.emplace_back();
            }
        } else {
            parts.back().push_back(std::move(character));
        }
    }
    if (parts.back().empty()) {
        parts.pop_back();
    }
    // The longest parts narrow the most.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    if (parts.size() > kPartsUsed) {
        parts.resize(kPartsUsed);
    }
    return parts;
}

// Rowids of the rows that hold every pair of `part` in one of the sources' columns, or each
// pair in one of them (a superset still); a single character is any pair that begins with it
// (every character begins one, the last with the end mark). One look-up for all the columns:
// a union of each column's rows would be collected apart first.
std::string PartCandidates(const std::vector<int>& sources, const std::vector<std::string>& part) {
    std::string in;
    for (const int source : sources) {
        in += (in.empty() ? "" : ", ") + std::to_string(source);
    }
    const std::string from = "select doc from " + std::string(kSearchGramTable) + " where source " +
                             (sources.size() == 1 ? "= " + in : "in (" + in + ")") + " and ";
    if (part.size() == 1) {
        return from + GramTest("'" + SqlValue(part[0]) + "'", true);
    }
    // Any of the pairs narrows the rows to a superset of the matches; a few, spread over the
    // part, narrow them enough and keep the query within the engine's limits for a long key.
    const size_t count = part.size() - 1;
    const size_t used = std::min(count, kPairsPerPart);
    std::vector<std::string> pairs;
    for (size_t n = 0; n < used; ++n) {
        const size_t i = used == 1 ? 0 : n * (count - 1) / (used - 1);
        pairs.push_back(part[i] + part[i + 1]);
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    std::string sql;
    for (const std::string& pair : pairs) {
        sql +=
            (sql.empty() ? "" : " intersect ") + from + GramTest("'" + SqlValue(pair) + "'", false);
    }
    return sql;
}

// The pairs of an exact key on the columns of TABLE: its one pair, or the pairs its one
// character begins.
struct ExactPairs {
    std::string sources;  // their numbers, joined by commas
    std::string gram;
    bool begins = false;
};
std::optional<ExactPairs> ExactPairsOf(std::string_view table,
                                       const std::vector<std::string_view>& columns,
                                       std::string_view key) {
    if (!GramCandidatesExact(key) || columns.empty()) {
        return std::nullopt;
    }
    ExactPairs exact;
    for (std::string_view column : columns) {
        const GramSource* source = FindGramSource(table, column);
        if (source == nullptr) {
            return std::nullopt;
        }
        exact.sources += (exact.sources.empty() ? "" : ",") + std::to_string(source->id);
    }
    const std::vector<std::string> characters = GramCharacters(key);
    exact.begins = characters.size() == 1;
    exact.gram = exact.begins ? characters[0] : characters[0] + characters[1];
    return exact;
}

}  // namespace

std::string GramCandidates(std::string_view table, const std::vector<std::string_view>& columns,
                           std::string_view key) {
    const std::vector<std::vector<std::string>> parts = LiteralParts(key);
    if (parts.empty()) {
        return {};
    }
    std::vector<int> sources;
    for (std::string_view column : columns) {
        const GramSource* source = FindGramSource(table, column);
        if (source == nullptr) {
            return {};
        }
        sources.push_back(source->id);
    }
    std::string sql;
    for (const std::vector<std::string>& part : parts) {
        sql += (sql.empty() ? "" : " intersect ") + std::string("select doc from (") +
               PartCandidates(sources, part) + ")";
    }
    return sql;
}

bool GramCandidatesExact(std::string_view key) {
    const std::vector<std::string> characters = GramCharacters(key);
    if (characters.empty() || characters.size() > 2) {
        return false;
    }
    return std::none_of(characters.begin(), characters.end(), [](const std::string& character) {
        return character == "%" || character == "_";
    });
}

std::string PairMembership(std::string_view table, const std::vector<std::string_view>& columns,
                           std::string_view key) {
    const std::optional<ExactPairs> exact = ExactPairsOf(table, columns, key);
    if (!exact) {
        return {};
    }
    return std::string(kPairMembershipFunction) + "(rowid, '" + exact->sources + "', '" +
           SqlValue(exact->gram) + "', " + (exact->begins ? "1" : "0") + ")";
}

std::string BoundedPairCount(std::string_view table, const std::vector<std::string_view>& columns,
                             std::string_view key, long long bound) {
    const std::optional<ExactPairs> exact = ExactPairsOf(table, columns, key);
    if (!exact) {
        return {};
    }
    return "select count(*) from (select 1 from " + std::string(kSearchGramTable) +
           " where source in (" + exact->sources + ") and " +
           GramTest("'" + SqlValue(exact->gram) + "'", exact->begins) + " limit " +
           std::to_string(bound) + ")";
}

std::string CandidateCondition(std::string_view table, std::string_view condition,
                               const std::vector<std::string_view>& columns, std::string_view key,
                               std::optional<std::string_view> withoutContains,
                               CandidateReach reach) {
    const bool exact = GramCandidatesExact(key);
    const bool member = reach == CandidateReach::Scan && exact;
    const std::string candidates =
        member ? PairMembership(table, columns, key) : GramCandidates(table, columns, key);
    if (candidates.empty()) {
        return {};
    }
    const std::string_view tested =
        withoutContains.has_value() && exact ? *withoutContains : condition;
    const std::string test = member ? candidates : "rowid in (" + candidates + ")";
    return test + (tested.empty() ? std::string() : " and (" + std::string(tested) + ")");
}

std::string InTableOrderPrefiltered(std::string_view table, std::string_view condition,
                                    const std::vector<std::string_view>& columns,
                                    std::string_view key,
                                    std::optional<std::string_view> withoutContains) {
    const std::string where = CandidateCondition(table, condition, columns, key, withoutContains);
    if (where.empty()) {
        return {};
    }
    // The text reads the table in rowid order; the candidates come sorted by rowid, and the
    // "order by" says so rather than trusting it.
    return "select * from " + std::string(table) + " where " + where + " order by rowid";
}

}  // namespace zemorix::store
