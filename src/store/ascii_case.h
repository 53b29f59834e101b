#pragma once

#include <algorithm>
#include <string_view>

namespace zemorix::store {

// A letter A-Z in lower case; every other byte as it is, whatever the process's locale.
constexpr char LowerAsciiLetter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names in connection strings and column names compare without regard to ASCII case.
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAsciiLetter(x) == LowerAsciiLetter(y);
           });
}

}  // namespace zemorix::store
