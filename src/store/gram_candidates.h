#pragma once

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

// "select * from TABLE where CONDITION", of which one of `columns` must hold the literal parts
// of `key`, as the same rows in the same order (the table's, by rowid) with the condition tested
// only on the rows that the pairs name. Empty when the key gives no candidates: the text itself
// is then the form to run.
std::string InTableOrderPrefiltered(std::string_view table, std::string_view condition,
                                    const std::vector<std::string_view>& columns,
                                    std::string_view key);

}  // namespace zemorix::store
