#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zemorix::store {

// The rows of TABLE whose `columns` hold, between them, every pair of every literal part of
// `key` (the key as typed: "%" and "_" are its wildcards), as a subquery of rowids from the
// character pairs of search_gram: a superset of the rows that "like '%key%'" matches on one of
// those columns. Empty when the key has no literal part or a column has no pairs.
std::string GramCandidates(std::string_view table, const std::vector<std::string_view>& columns,
                           std::string_view key);

// Whether GramCandidates names exactly the rows whose columns hold `key`, not a superset: a key
// of one or two characters without wildcards. A column holds such a key exactly where its pairs
// hold the key's one pair, or a pair that its one character begins (ASCII letters folded as
// `like` folds them).
bool GramCandidatesExact(std::string_view key);

// For an exact key (GramCandidatesExact), the test that a row of TABLE is one of its candidates
// on `columns`, as a call of zemorix_pairs (store/pair_membership.h) on its rowid: a set of bits
// gathered once, not a tree of the candidates. Empty for another key or a column without pairs.
std::string PairMembership(std::string_view table, const std::vector<std::string_view>& columns,
                           std::string_view key);

// For an exact key, a query of one number: how many pair entries name candidates of `key` on
// `columns`, counted up to `bound` (the count stops there). Empty where PairMembership is.
std::string BoundedPairCount(std::string_view table, const std::vector<std::string_view>& columns,
                             std::string_view key, long long bound);

// How a form reaches the rows of a search: by their keys, the candidates driving the look-ups,
// or by reading the table or an index whole, each row tested.
enum class CandidateReach { LookUp, Scan };

// The condition of a search of TABLE over the candidates of `key`: "rowid in (CANDIDATES)" and
// `condition`; where the candidates are exact and `withoutContains` is given, that instead (the
// condition without its contains-tests of the key on `columns`, which the candidates then decide
// alone, so that long texts are not read to test them; "" when nothing else is tested). Where
// the rows are scanned and the key is exact, the candidates are tested by PairMembership. Empty
// when the key gives no candidates.
std::string CandidateCondition(std::string_view table, std::string_view condition,
                               const std::vector<std::string_view>& columns, std::string_view key,
                               std::optional<std::string_view> withoutContains = std::nullopt,
                               CandidateReach reach = CandidateReach::LookUp);

// "select * from TABLE where CONDITION", of which one of `columns` must hold the literal parts
// of `key`, as the same rows in the same order (the table's, by rowid) with the condition tested
// only on the rows that the pairs name. Empty when the key gives no candidates: the text itself
// is then the form to run.
// `withoutContains` as for CandidateCondition.
std::string InTableOrderPrefiltered(std::string_view table, std::string_view condition,
                                    const std::vector<std::string_view>& columns,
                                    std::string_view key,
                                    std::optional<std::string_view> withoutContains = std::nullopt);

}  // namespace zemorix::store
