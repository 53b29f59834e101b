#pragma once

#include <sqlite3.h>

namespace zemorix::store {

// The SQL function zemorix_pairs(ROWID, SOURCES, GRAM, BEGINS): 1 where search_gram names the
// row ROWID under one of SOURCES (their numbers, joined by commas) with the pair GRAM, or, when
// BEGINS is 1, with any pair that GRAM begins; else 0. The rows of the pairs are gathered once
// per statement, into a set of bits, and each row is then tested in constant time: a broad
// character names tens of thousands of rows, which "rowid in (…)" would first sort into a tree
// of its own, at every search.
inline constexpr const char* kPairMembershipFunction = "zemorix_pairs";

// Makes zemorix_pairs known on `db`; every connection that runs the lists' forms needs it.
// Throws std::runtime_error with the engine's message.
void RegisterPairMembership(sqlite3* db);

}  // namespace zemorix::store
