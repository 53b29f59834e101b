#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/fulltext_index.h"

namespace zemorix::gendb {

// A table of full-text search terms drawn from the records' searched texts by `seed`: runs of
// one to six characters from random places (Chinese, Latin words and parts of them in either
// case, digits with their units and signs), some written in upper case, some as quoted phrases
// across a blank, and a few that occur nowhere. `count` terms at least; the same for the same
// records and seed.
std::vector<std::string> DrawSearchTerms(const std::vector<store::ScannedRecord>& records,
                                         std::uint64_t seed, int count);

}  // namespace zemorix::gendb
