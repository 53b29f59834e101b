#pragma once

#include <string>

namespace zemorix::drive {

// A value as the driver prints it: raw UTF-8 except \ -> \\, CR -> \r, LF -> \n, tab -> \t
// and other control characters -> \uXXXX.
std::string EscapeValue(const std::string& value);

inline std::string BoolText(bool value) {
    return value ? "True" : "False";
}

}  // namespace zemorix::drive
