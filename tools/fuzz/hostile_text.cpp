/*
 * Makes random hostile input for a fuzzer that drives the screen, and quotes text for the fuzzer's
 * script lines. Next chooses a shape by a roll of 0–99: empty, a long paste, bytes that are not
 * UTF-8, a text seen on screen, or one to four fragments. The non-trivial shapes are built from
 * Fragment. Fragment either draws from the fixed tables below or cuts a piece out of a seen text.
 * Every choice comes from Below on the generator passed to the constructor.
 */
#include "fuzz/hostile_text.h"

#include <array>
#include <cstdio>

namespace zemorix::fuzz {
namespace {

constexpr std::array<const char*, 22> kSpecial = {
    "'", "''", "[", "]", "%",  "_",  "\\", "\"", " ", "  ", "\xE3\x80\x80",
    "|", "||", "(", ")", "（", "）", "*",  "?",  "#", ";",  "--",
};
constexpr std::array<const char*, 14> kFullWidth = {
    "２型糖尿病", "ＡＢＣ", "Ⅱ",     "％",     "＿", "ａ",   "［",
    "＇",         "｜",     "０.９", "ＨＩＶ", "α",  "β-内", "Ⅲ度",
};
constexpr std::array<const char*, 14> kWords = {
    "a", "A", "fx", "FX", "z", "0", "1", "9", "0.9%", "阿司匹林", "肺", "炎", "头", "药",
};
constexpr std::array<const char*, 10> kControl = {
    "\t", "\r", "\n", "\r\n", "\x01", "\x1b", "\x7f", "\x08", "\x0b", "\xC2\x85",
};
constexpr std::array<const char*, 4> kBeyond = {
    "\xF0\x9F\x98\x80",  // an emoji
    "\xF0\xA0\x80\x80",  // a CJK character of plane 2
    "\xEF\xBF\xBD",      // the replacement character
    "\xE2\x80\xAE",      // right-to-left override
};
constexpr std::array<const char*, 4> kMarkup = {
    "<B>",
    "</P>",
    "<img src=x onerror=alert(1)>",
    "&amp;",
};

}  // namespace

std::string HostileText::Fragment(const std::vector<std::string>& seen) {
    // Rolls 0–9: kSpecial takes two values (20%), each other table takes one (10%), and the three
    // default values (30%) reuse the seen texts.
    switch (Below(10)) {
        case 0:
        case 1:
            return kSpecial[Below(kSpecial.size())];
        case 2:
            return kFullWidth[Below(kFullWidth.size())];
        case 3:
            return kWords[Below(kWords.size())];
        case 4:
            return kControl[Below(kControl.size())];
        case 5:
            return kBeyond[Below(kBeyond.size())];
        case 6:
            return kMarkup[Below(kMarkup.size())];
        default: {
            // With no seen text, the 30% share falls back to kWords.
            if (seen.empty()) {
                return kWords[Below(kWords.size())];
            }
            const std::string& text = seen[Below(seen.size())];
            // Half the time, and always for texts under 4 bytes, the whole text is returned.
            if (Below(2) == 0 || text.size() < 4) {
                return text;
            }
            // A part of a name, cut at a character boundary.
            size_t from = Below(text.size());
            // Steps back over UTF-8 continuation bytes (10xxxxxx) to a lead byte. In the 6-byte
            // "肺炎", from = 4 steps back to 3.
            while (from > 0 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) {
                --from;
            }
            // to lies in [from + 1, size] and then moves forward past continuation bytes, so the
            // cut ends on a whole character. For example, from = 3 and to = 4 becomes to = 6,
            // giving "炎".
            size_t to = from + 1 + Below(text.size() - from);
            while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) {
                ++to;
            }
            return text.substr(from, to - from);
        }
    }
}

std::string HostileText::Next(const std::vector<std::string>& seen) {
    // 0–3 gives empty (4%), 4–6 a paste (3%), 7 broken UTF-8 (1%), 8–29 a seen text verbatim (22%,
    // when there is one), and the rest fragments.
    const size_t kind = Below(100);
    if (kind < 4) {
        return "";
    }
    if (kind < 7) {
        // A paste of about 100 KB.
        const std::string piece = Fragment(seen) + Fragment(seen);
        std::string paste;
        // An empty piece is replaced by "x" so the loop ends. The result is at least 102400 bytes
        // and overshoots by less than one piece.
        while (paste.size() < 100 * 1024) {
            paste += piece.empty() ? std::string("x") : piece;
        }
        return paste;
    }
    if (kind < 8) {
        return std::string("\xFF") + Fragment(seen) + "\xC3";  // not UTF-8 at all
    }
    if (kind < 30 && !seen.empty()) {
        return seen[Below(seen.size())];
    }
    std::string text;
    const size_t count = 1 + Below(4);
    for (size_t i = 0; i < count; ++i) {
        text += Fragment(seen);
    }
    return text;
}

std::string HostileText::Key() {
    static constexpr std::array<const char*, 14> kNames = {
        "Enter",  "Up",   "Down",  "Space",  "Escape",   "Tab",  "Backspace",
        "Delete", "Left", "Right", "PageUp", "PageDown", "Home", "End",
    };
    static constexpr std::array<const char*, 12> kCharacters = {
        "a", "Z", "1", "'", "[", "]", "%", "_", " ", "中", "\xF0\x9F\x98\x80", "\"",
    };
    return Below(2) == 0 ? kNames[Below(kNames.size())] : kCharacters[Below(kCharacters.size())];
}

std::string QuoteText(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04X", byte);
                    quoted += escape;
                } else {
                    quoted += c;
                }
        }
    }
    return quoted + "\"";
}

}  // namespace zemorix::fuzz
