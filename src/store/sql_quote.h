#pragma once

#include <string>
#include <string_view>

namespace zemorix::store {

// `sql` without the control characters that no query text holds (U+0000–U+001F apart from tab,
// line feed and carriage return, U+007F–U+009F): a NUL would end the text where the engine
// reads it, so a query would run cut short. A text without them comes back unchanged.
std::string WithoutControlCharacters(std::string sql);

// The value as it may stand between the single quotes of a query text: every ' doubled, so
// a name with an apostrophe is found instead of breaking the query. A text without ' comes
// back unchanged.
std::string SqlValue(std::string_view value);

// A table's, column's or index's name as it may stand in a query text whatever it holds: in
// double quotes, every " doubled.
std::string QuotedIdentifier(std::string_view identifier);

// A value for an exact look-up written with `like` (a key or a stored name, never a typed
// search text): it must find only itself, so "%" and "_" in it are no wildcards. `text` goes
// between the quotes and `escapeClause` right after the closing quote. A value without "%"
// and "_" gives SqlValue(value) and no clause, so the query text stays as it always was.
struct ExactLike {
    std::string text;
    std::string escapeClause;
};
ExactLike ExactLikeValue(std::string_view value);

// The whole piece for the common case: "'" + text + "'" + escape clause.
std::string QuotedExactLike(std::string_view value);

}  // namespace zemorix::store
