#pragma once

#include <sqlite3.h>

namespace zemorix::store {

// The drug list of an initial, ready when the files are built. Its query joins every drug with
// its package insert and sorts them by name in PINYIN order: the first time in a session it reads
// every row of q_medicine (long rows, megabytes at a real reference's size), looks up every
// insert and sorts tens of thousands of names with ICU. initial_list holds the rows of that join
// with only the four columns the list shows, in the order the query finds them (drug by drug,
// inserts of one drug in rowid order), with the same index on the initials the query uses, and
// the rank of every name in PINYIN order: two names have the same rank exactly when PINYIN finds
// them equal. The engine then finds the same rows in the same order and sorts small integers; the
// whole list comes in rank order from an index.
//
// Like the search's pairs it records the fingerprints of its sources (the drugs' columns, the
// inserts' ids through their index, the schema, whose indexes decide the order in which the
// query finds its rows), and it depends on the comparison its ranks were worked out with
// (meta.collation).
inline constexpr const char* kInitialListTable = "initial_list";

// Built and checked with it: the rank of the name of every drug (q_medicine's rowid; no row for
// a NULL name). A search that sorts drugs by name can sort them by this instead, a small integer
// looked up by rowid, where ICU would compare the names.
inline constexpr const char* kDrugNameRankTable = "drug_name_rank";
// The sort key of a q_medicine row by its name's rank, for "order by" in a query on q_medicine:
// NULL for a NULL name, which sorts first as the name does.
inline constexpr const char* kDrugNameRankKey =
    "(select name_rank from drug_name_rank where drug_name_rank.medicine_row = q_medicine.rowid)";

// Creates and fills initial_list in ktrx03 being written, and records its sources' fingerprints.
// Writes nothing where the copy could compare otherwise than its sources (a name that is not
// text, a column of another declared type, no index on the inserts' ids): the program then runs
// the query as it is written. Throws std::runtime_error with the engine's message.
void WriteInitialList(sqlite3* db);

// Whether an open database holds initial_list built from its current rows with this program's
// PINYIN comparison.
bool InitialListCurrent(sqlite3* db);

}  // namespace zemorix::store
