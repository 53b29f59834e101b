#include "drive/value_text.h"

#include <cstdio>

namespace zemorix::drive {

std::string EscapeValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04X", byte);
                    out += code;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

}  // namespace zemorix::drive
