#pragma once

#include <string>

#include "forms/list_box.h"

namespace zemorix::drug {

// Row `index` of a list, or "" when there is no such row (nothing selected).
inline std::string RowOrEmpty(const forms::ListBox& list, int index) {
    return index >= 0 && index < list.ListCount() ? list.List(index) : std::string();
}

// A slot's text with leading and trailing blanks removed (blanks only, not other white space).
inline std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace zemorix::drug
