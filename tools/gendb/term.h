#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zemorix::gendb {

// A piece of a name with the pinyin of each of its characters: "急性" with {"ji", "xing"}.
// Latin letters and digits stand for themselves.
struct Term {
    std::string text;
    std::vector<std::string> syllables;
    std::string english;
    int weight = 1;  // how often the piece is picked among its kind

    Term() = default;
    // `pinyin` holds one syllable per character, separated by blanks. Throws std::logic_error
    // when the counts differ, so a slip in the word lists cannot give wrong pinyin codes.
    Term(std::string_view text, std::string_view pinyin, std::string_view english = "",
         int weight = 1);

    Term operator+(const Term& other) const;
    bool empty() const { return text.empty(); }

    // "jxshxdgr": the first letter of every syllable, lower case.
    std::string Initials() const;
    // "AMXLJN": the same in upper case.
    std::string UpperInitials() const;
    // "Amoxilin": the syllables run together, the first letter in upper case.
    std::string Spelled() const;
};

// The number of characters of a UTF-8 text.
size_t CharacterCount(std::string_view text);

}  // namespace zemorix::gendb
