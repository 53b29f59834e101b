#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

namespace zemorix::store {

// The pre-filter of the search's contains-patterns ("like '%T%'"), which no ordinary index
// can serve. For a few text columns, the table search_gram holds every distinct pair of
// neighbouring characters of every row's text (the last character paired with kGramEnd),
// with ASCII letters in lower case as `like` compares them. A row whose column contains a
// literal text then holds every pair of it, so those pairs find a superset of the rows the
// pattern matches; the query itself still decides. The writers of the databases build the
// table and record the fingerprints of its sources beside it; a database without it, or whose
// rows have changed since it was built, is searched by its queries alone.
inline constexpr const char* kSearchGramTable = "search_gram";
// Pairs the last character of a text, so that every character begins a pair.
inline constexpr std::string_view kGramEnd = "\x01";

// A column whose text is paired, with the number that tells its pairs apart.
struct GramSource {
    int id;
    std::string_view database;  // "ktrx02", "ktrx03", "ktrx04"
    std::string_view table;
    std::string_view column;
};
const std::vector<GramSource>& SearchGramSources();
// The source of table.column; nullptr when the column is not paired.
const GramSource* FindGramSource(std::string_view table, std::string_view column);

// The test of search_gram's `gram` column for `value` (an SQL expression: a quoted text or a
// parameter): the pair itself, or with `begins` every pair that the one character begins (the
// last character of a text begins one with the end mark).
std::string GramTest(std::string_view value, bool begins);

// The characters of a UTF-8 text, ASCII letters lower-cased, one string each.
std::vector<std::string> GramCharacters(std::string_view text);
// The distinct pairs of a text, sorted.
std::vector<std::string> TextGrams(std::string_view text);

// Creates and fills search_gram in a database being written ("ktrx02", ...), from its rows,
// and records the fingerprints of its source tables. Throws std::runtime_error with the
// engine's message.
void WriteSearchGrams(sqlite3* db, std::string_view database);
// Whether an open database holds search_gram, built from exactly the rows it holds now: every
// source table of the pairs that the database has still has its recorded fingerprint.
bool SearchGramsCurrent(sqlite3* db);

}  // namespace zemorix::store
