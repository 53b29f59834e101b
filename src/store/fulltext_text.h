#pragma once

#include <string>
#include <string_view>

namespace zemorix::store {

// The text a page shows of a stored field, as the full-text search reads it: tags removed
// (a block tag or a line break is a break), character references decoded, and every run of
// blanks and breaks made one character, a line feed when the run breaks a line, else a blank.
// The search and its reference scan both read records through this, so "found" means "shown".
std::string DisplayedText(std::string_view html);

// Whether a character separates terms: the blanks and breaks of DisplayedText, the no-break
// blank and the full-width blank.
bool IsBlank(char32_t c);

// Latin letters compare without their case, as names do; every other character (full-width
// forms included) stands for itself.
inline char32_t FoldCase(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c + 32 : c;
}

// UTF-8 to characters and back; a byte that begins no character becomes U+FFFD.
std::u32string ToCharacters(std::string_view text);
std::string ToUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t c);

// The characters of `text`, Latin letters in lower case.
std::u32string FoldedCharacters(std::string_view text);

}  // namespace zemorix::store
