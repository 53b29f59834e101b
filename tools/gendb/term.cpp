/*
 * Builds name pieces that carry one pinyin syllable per character, and derives a name's letter
 * codes from those syllables. The constructor splits the pinyin at blanks and checks the syllable
 * count against CharacterCount, so joins made with operator+ keep text and syllables in step, and
 * Initials, UpperInitials and Spelled read only the syllables.
 */
#include "gendb/term.h"

#include <cctype>
#include <stdexcept>

namespace zemorix::gendb {

size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (char c : text) {
        // Every byte counts except UTF-8 continuation bytes (10xxxxxx): "急性A" is 7 bytes but only
        // 3 of them start a character, so the count is 3.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

Term::Term(std::string_view text, std::string_view pinyin, std::string_view english, int weight)
    : text(text), english(english), weight(weight) {
    size_t start = 0;
    while (start < pinyin.size()) {
        size_t end = pinyin.find(' ', start);
        if (end == std::string_view::npos) {
            end = pinyin.size();
        }
        // Doubled, leading or trailing blanks give empty pieces, which are dropped: "ji  xing "
        // gives two syllables, so syllables are never empty.
        if (end > start) {
            syllables.emplace_back(pinyin.substr(start, end - start));
        }
        start = end + 1;
    }
    if (syllables.size() != CharacterCount(text)) {
        throw std::logic_error("pinyin of " + std::string(text) + " does not match its length");
    }
}

Term Term::operator+(const Term& other) const {
    // The sum keeps this term's weight; the other term's weight is not used.
    Term sum = *this;
    sum.text += other.text;
    sum.syllables.insert(sum.syllables.end(), other.syllables.begin(), other.syllables.end());
    if (!other.english.empty()) {
        // A single blank is put between the English parts only when both have one.
        sum.english += (sum.english.empty() ? "" : " ") + other.english;
    }
    return sum;
}

std::string Term::Initials() const {
    std::string initials;
    for (const std::string& syllable : syllables) {
        // syllable[0] always exists because the constructor drops empty pieces.
        initials += static_cast<char>(std::tolower(static_cast<unsigned char>(syllable[0])));
    }
    return initials;
}

std::string Term::UpperInitials() const {
    std::string initials;
    for (const std::string& syllable : syllables) {
        initials += static_cast<char>(std::toupper(static_cast<unsigned char>(syllable[0])));
    }
    return initials;
}

std::string Term::Spelled() const {
    std::string spelled;
    for (const std::string& syllable : syllables) {
        spelled += syllable;
    }
    // An empty term has no syllables and gives an empty string.
    if (!spelled.empty()) {
        spelled[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(spelled[0])));
    }
    return spelled;
}

}  // namespace zemorix::gendb
