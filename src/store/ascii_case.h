#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace zemorix::store {

// Names in connection strings and column names compare without regard to ASCII case.
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace zemorix::store
