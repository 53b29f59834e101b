#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace zemorix::store {

// Name of the collation that the name columns are declared with.
inline constexpr const char* kPinyinCollation = "PINYIN";

// Registers PINYIN on the connection: Chinese in pinyin order (ICU's Chinese collation).
// Two texts compare equal only when they differ at most in the case of Latin letters; texts
// that differ otherwise but sort alike (full-width and half-width forms, "Ⅱ" and "II") are
// ordered by their characters. Throws QueryError when ICU cannot provide it.
void RegisterPinyinCollation(sqlite3* db);

// The same comparison, for code that sorts outside the engine: <0, 0, >0.
int ComparePinyin(std::string_view a, std::string_view b);

// The meta row that names the comparison a database's PINYIN indexes were built with.
inline constexpr const char* kCollationMetaName = "collation";

// What an index on a PINYIN column depends on: our own revision of the comparison, the version
// of ICU's Chinese collator and the Unicode version of the case folding and script data. Two
// builds with the same identity order every pair of texts alike.
std::string PinyinCollationIdentity();

}  // namespace zemorix::store
