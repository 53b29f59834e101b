#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

namespace zemorix::store {

// The columns that the lists show and the suggestions test, and the few texts that a window
// reads of a thousand rows at once, copied out of the long rows. A disease's or a drug's row
// holds kilobytes of text, so a list of a thousand names read from the table reads a thousand
// pages spread over the whole file (from storage, once the system has let them go); the copy
// holds the same values on a few dozen pages side by side.
//
// A copy keeps its source's rowids (as its own) and the declared type and collation of every
// column, and has the source's indexes on those columns: a query finds the same rows in the same
// order in either, ties included. Like the other derived tables it records the fingerprints of
// its source, and it is used only while it still mirrors the source's columns and indexes.
struct ListCopy {
    std::string_view source;  // "d_disease", "q_medicine", "q_manual"
    std::string_view copy;    // "disease_list", "drug_list", "manual_population"
    std::string_view database;
    std::vector<std::string_view> columns;
};
const std::vector<ListCopy>& ListCopies();
// The copy of `table`; nullptr when it has none.
const ListCopy* FindListCopy(std::string_view table);

// Creates and fills the copies of a database being written ("ktrx02", ...) and records their
// sources' fingerprints; writes none whose source lacks a column. Throws std::runtime_error with
// the engine's message.
void WriteListCopies(sqlite3* db, std::string_view database);

// Whether an open database holds the copy, built from exactly the rows its source holds now,
// with the same declared columns and the same indexes on them.
bool ListCopyCurrent(sqlite3* db, const ListCopy& copy);

}  // namespace zemorix::store
