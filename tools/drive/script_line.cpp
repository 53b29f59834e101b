#include "drive/script_line.h"

#include <sstream>

namespace zemorix::drive {
namespace {

void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

ScriptLine SplitLine(const std::string& line) {
    ScriptLine result;
    const size_t end = line.find(' ');
    result.command = line.substr(0, end);
    if (end != std::string::npos) {
        result.rest = line.substr(end + 1);
        std::istringstream words(result.rest);
        std::string word;
        while (words >> word) {
            result.words.push_back(word);
        }
    }
    return result;
}

std::optional<std::string> ParseTextArgument(const std::string& text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        return text;
    }
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const char e = text[++i];
        switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                if (i + 4 >= text.size()) {
                    return std::nullopt;
                }
                const std::string hex = text.substr(i + 1, 4);
                if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                    return std::nullopt;
                }
                AppendUtf8(out, static_cast<unsigned>(std::stoul(hex, nullptr, 16)));
                i += 4;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

ControlRef ParseControlRef(const std::string& word) {
    ControlRef ref;
    const size_t dot = word.find('.');
    if (dot != std::string::npos && word.rfind("Form", 0) == 0) {
        ref.window = word.substr(0, dot);
        ref.control = word.substr(dot + 1);
        ref.explicitWindow = true;
    } else {
        ref.window = "Form1";
        ref.control = word;
    }
    return ref;
}

}  // namespace zemorix::drive
