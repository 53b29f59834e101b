/*
 * Splits one script line into its parts and decodes argument text. A ScriptLine reads left to
 * right: the constructor takes the command word, Word takes each following blank-separated word,
 * Rest takes everything left, and ExpectEnd checks that nothing remains. next_ and more_ carry the
 * position between these calls. The free functions turn a word into a number, a quoted text into
 * its characters, or a name into a window and control pair.
 */
#include "drive/script_line.h"

#include <charconv>

namespace zemorix::drive {
namespace {

// Encodes a code point as one to four UTF-8 bytes: 0xE9 gives 0xC3 0xA9, and 0x1F600 gives four
// bytes led by 0xF0. Its caller passes no surrogates and nothing above 0x10FFFF.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Four hex digits at `at`; -1 when they are not there.
long HexQuad(const std::string& text, size_t at, size_t end) {
    if (at + 4 > end) {
        return -1;
    }
    long value = 0;
    for (size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

ScriptLine::ScriptLine(std::string text) : text_(std::move(text)) {
    // more_ starts true so the first Word can read; an empty line fails here as a missing command.
    more_ = true;
    command_ = Word("command");
}

std::string ScriptLine::Word(const char* what) {
    if (!more_) {
        throw ScriptError(std::string("missing ") + what);
    }
    // Only a single space separates words, and next_ is left just past it. For "click  cmdOk", the
    // word after "click" is empty and throws, as does the word after a trailing blank.
    const size_t blank = text_.find(' ', next_);
    const size_t end = blank == std::string::npos ? text_.size() : blank;
    std::string word = text_.substr(next_, end - next_);
    more_ = blank != std::string::npos;
    next_ = more_ ? blank + 1 : text_.size();
    if (word.empty()) {
        throw ScriptError(std::string("missing ") + what + " (two blanks or a blank at the end)");
    }
    // A tab or other white space inside a word is refused rather than taken as a separator.
    if (word.find_first_of("\t\v\f\r\n") != std::string::npos) {
        throw ScriptError(std::string("white space other than one blank in the ") + what);
    }
    return word;
}

// The rest keeps its inner blanks and may be empty, as after a trailing blank. It marks the line
// finished, so ExpectEnd then passes.
std::string ScriptLine::Rest(const char* what) {
    if (!more_) {
        throw ScriptError(std::string("missing ") + what);
    }
    more_ = false;
    std::string rest = text_.substr(next_);
    next_ = text_.size();
    return rest;
}

void ScriptLine::ExpectEnd() const {
    if (more_) {
        throw ScriptError("unexpected words after the command: " + text_.substr(next_));
    }
}

std::optional<std::string> ParseTextArgument(const std::string& text) {
    // Text that does not both begin and end with a quote, a lone " included, is returned
    // unchanged.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        return text;
    }
    const size_t end = text.size() - 1;  // the closing quote
    std::string out;
    for (size_t i = 1; i < end; ++i) {
        const char c = text[i];
        if (c == '"') {
            return std::nullopt;  // a quote inside must be escaped
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 1 >= end) {
            return std::nullopt;  // the closing quote was escaped
        }
        switch (text[++i]) {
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
                const long code = HexQuad(text, i + 1, end);
                // A low surrogate standing alone is refused. `i` then moves to the last hex digit,
                // so the loop's ++i steps past it.
                if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) {
                    return std::nullopt;
                }
                i += 4;
                if (code < 0xD800 || code > 0xDBFF) {
                    AppendUtf8(out, static_cast<unsigned>(code));
                    break;
                }
                // A high surrogate stands only before its low half: \uD83D\uDE00.
                const long low = i + 2 < end && text[i + 1] == '\\' && text[i + 2] == 'u'
                                     ? HexQuad(text, i + 3, end)
                                     : -1;
                if (low < 0xDC00 || low > 0xDFFF) {
                    return std::nullopt;
                }
                AppendUtf8(
                    out, static_cast<unsigned>(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00)));
                i += 6;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

// from_chars takes an optional leading minus but no plus or blanks, and it must use the whole
// word: "12" gives 12, while "12a", "" or a value outside int throws.
int ParseNumber(const std::string& word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        throw ScriptError("not a number: " + word);
    }
    return value;
}

std::string ParseText(const std::string& rest) {
    std::optional<std::string> text = ParseTextArgument(rest);
    if (!text) {
        throw ScriptError("malformed quoted text: " + rest);
    }
    return *text;
}

ControlRef ParseControlRef(const std::string& word) {
    ControlRef ref;
    const size_t dot = word.find('.');
    // Only a word that starts with Form and holds a dot names a window, split at its first dot:
    // "Form2.txtName.Text" gives window Form2 and control "txtName.Text". Any other word belongs
    // to Form1. The window name is not checked here.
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
