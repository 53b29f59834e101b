/*
 * Turns stored HTML into the text a page shows, and converts between UTF-8 and 32-bit characters.
 * DisplayedText walks the input, passing plain stretches to Shown::Text, tags to SkipTag and '&'
 * references to ReadReference. Shown keeps every run of blanks as one pending separator and writes
 * it only before the next shown character, so the result never begins or ends with a blank or
 * break. ToCharacters, ToUtf8 and FoldedCharacters serve callers that compare text character by
 * character.
 */
#include "store/fulltext_text.h"

#include <array>
#include <cstdint>

#include <cctype>

namespace zemorix::store {
namespace {

// Tags after which the page goes on on a new line.
constexpr std::array<std::string_view, 17> kBreakingTags = {"br", "p",     "div", "li", "tr", "td",
                                                            "th", "h1",    "h2",  "h3", "h4", "h5",
                                                            "h6", "table", "ul",  "ol", "hr"};

// A named reference, spelled without its '&' and ';' and compared case-sensitively, so "&AMP;"
// stays as text.
struct Entity {
    std::string_view name;
    char32_t character;
};
constexpr std::array<Entity, 12> kEntities{{{"nbsp", U' '},
                                            {"lt", U'<'},
                                            {"gt", U'>'},
                                            {"amp", U'&'},
                                            {"quot", U'"'},
                                            {"apos", U'\''},
                                            {"middot", U'·'},
                                            {"times", U'×'},
                                            {"plusmn", U'±'},
                                            {"deg", U'°'},
                                            {"micro", U'µ'},
                                            {"beta", U'β'}}};

// Only A to Z change; every other byte, UTF-8 sequences included, is kept as it is.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return lower;
}

// Collects the shown characters, blanks and breaks made one.
class Shown {
  public:
    void Character(char32_t c) {
        // A blank from a reference, such as "&#10;", joins the pending run just as a blank in
        // plain text would.
        if (IsBlank(c)) {
            Blank(c == U'\n' || c == U'\r');
            return;
        }
        Flush();
        AppendUtf8(out_, c);
    }
    // Plain text between tags, byte by byte: only the blanks are looked at, every other
    // character is copied as it stands.
    void Text(std::string_view utf8) {
        size_t i = 0;
        while (i < utf8.size()) {
            const auto byte = static_cast<unsigned char>(utf8[i]);
            size_t blank = 0;
            if (byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f' ||
                byte == '\v') {
                blank = 1;
            } else if (utf8.substr(i, 2) == "\u00A0") {
                blank = 2;
            } else if (utf8.substr(i, 3) == "\u3000") {
                blank = 3;
            }
            if (blank > 0) {
                Blank(byte == '\n' || byte == '\r');
                i += blank;
                continue;
            }
            size_t end = i + 1;
            while (end < utf8.size()) {
                const auto next = static_cast<unsigned char>(utf8[end]);
                // The copied run stops before any byte that may begin a blank: ASCII space, tab
                // through carriage return, or the lead bytes 0xC2 and 0xE3. The outer loop checks
                // these again, and one that is no blank starts the next run.
                if (next == ' ' || (next >= '\t' && next <= '\r') || next == 0xC2 || next == 0xE3) {
                    break;
                }
                ++end;
            }
            Flush();
            out_.append(utf8.data() + i, end - i);
            i = end;
        }
    }
    // A run of blanks; `lineBreak` when it breaks the line.
    void Blank(bool lineBreak) {
        pending_ = true;
        // A break anywhere in the run wins: " \n " becomes a single '\n'.
        pendingBreak_ = pendingBreak_ || lineBreak;
    }
    // A run still pending at the end is dropped here, since only Flush writes it.
    std::string Take() { return std::move(out_); }

  private:
    void Flush() {
        // Nothing has been shown yet, so a leading run writes nothing.
        if (pending_ && !out_.empty()) {
            out_ += pendingBreak_ ? '\n' : ' ';
        }
        pending_ = false;
        pendingBreak_ = false;
    }
    std::string out_;
    bool pending_ = false;
    bool pendingBreak_ = false;
};

// The end of the tag that opens at `at` ('<'), or npos; comments and the text of scripts and
// styles, which are never shown, are passed over whole.
size_t SkipTag(std::string_view html, size_t at, bool& breaks) {
    breaks = false;
    if (html.substr(at, 4) == "<!--") {
        // A comment with no "-->" swallows the rest of the page.
        const size_t end = html.find("-->", at + 4);
        return end == std::string_view::npos ? html.size() : end + 3;
    }
    // A '<' with no later '>' is left as text.
    const size_t close = html.find('>', at);
    if (close == std::string_view::npos) {
        return std::string_view::npos;
    }
    size_t nameStart = at + 1;
    // Closing tags are named too, so "</p>" breaks the line as "<p>" does.
    if (nameStart < close && html[nameStart] == '/') {
        ++nameStart;
    }
    size_t nameEnd = nameStart;
    while (nameEnd < close && (std::isalnum(static_cast<unsigned char>(html[nameEnd])) != 0)) {
        ++nameEnd;
    }
    if (nameEnd == nameStart) {
        // "<" followed by no name is text, as a browser shows it.
        return std::string_view::npos;
    }
    const std::string name = LowerAscii(html.substr(nameStart, nameEnd - nameStart));
    for (const std::string_view tag : kBreakingTags) {
        breaks = breaks || name == tag;
    }
    // Only an opening script or style tag skips its body. Example "<style>a{}</style>x": close is
    // 6, "</style" lies 4 bytes further on at 10, its '>' is at 17, and the scan resumes at 18
    // with "x".
    if ((name == "script" || name == "style") && html[at + 1] != '/') {
        const std::string lower = LowerAscii(html.substr(close));
        const size_t end = lower.find("</" + name);
        if (end == std::string::npos) {
            return html.size();
        }
        const size_t endClose = html.find('>', close + end);
        return endClose == std::string_view::npos ? html.size() : endClose + 1;
    }
    return close + 1;
}

// The character a reference at `at` ('&') stands for, and where it ends; none when it is not one.
bool ReadReference(std::string_view html, size_t at, char32_t& c, size_t& end) {
    // The ';' must lie at most 10 bytes after the '&', so the body is at most 9 characters long.
    const size_t semicolon = html.find(';', at);
    if (semicolon == std::string_view::npos || semicolon - at > 10) {
        return false;
    }
    const std::string_view body = html.substr(at + 1, semicolon - at - 1);
    // Set before the checks below; callers read it only when this returns true.
    end = semicolon + 1;
    if (body.size() >= 2 && body[0] == '#') {
        const bool hex = body[1] == 'x' || body[1] == 'X';
        const std::string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty()) {
            return false;
        }
        std::uint32_t value = 0;
        for (const char d : digits) {
            int digit = -1;
            if (d >= '0' && d <= '9') {
                digit = d - '0';
            } else if (hex && d >= 'a' && d <= 'f') {
                digit = d - 'a' + 10;
            } else if (hex && d >= 'A' && d <= 'F') {
                digit = d - 'A' + 10;
            }
            // The check before each multiply keeps value within 32 bits: at most 0x10FFFF times 16
            // plus 15.
            if (digit < 0 || value > 0x10FFFF) {
                return false;
            }
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        }
        // Zero, values past U+10FFFF and surrogates become U+FFFD; "&#x41;" gives 'A'.
        c = value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)
                ? U'\uFFFD'
                : static_cast<char32_t>(value);
        return true;
    }
    for (const Entity& entity : kEntities) {
        if (body == entity.name) {
            c = entity.character;
            return true;
        }
    }
    return false;
}

}  // namespace

// The same set that Shown::Text tests byte by byte.
bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v' ||
           c == U'\u00A0' || c == U'\u3000';
}

void AppendUtf8(std::string& out, char32_t c) {
    // Example: U+00B0 takes two bytes, 0xC0|(0xB0>>6) = 0xC2 and 0x80|0x30 = 0xB0.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string ToCharacters(std::string_view text) {
    // Each character takes at least one byte, so the byte count bounds the size; it is cut down at
    // the end.
    std::u32string out(text.size(), U'\0');
    size_t n = 0;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out[n++] = lead;
            ++i;
            continue;
        }
        int length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
        }
        // A sequence cut short by the end of the text is invalid.
        bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid) {
            // Only the lead byte is used up, so each byte of a bad sequence gives its own U+FFFD.
            out[n++] = U'\uFFFD';
            ++i;
            continue;
        }
        out[n++] = c;
        i += static_cast<size_t>(length);
    }
    out.resize(n);
    return out;
}

std::string ToUtf8(std::u32string_view text) {
    std::string out;
    // Room for three bytes per character; a four-byte character makes the string grow.
    out.reserve(text.size() * 3);
    for (const char32_t c : text) {
        AppendUtf8(out, c);
    }
    return out;
}

std::u32string FoldedCharacters(std::string_view text) {
    std::u32string folded = ToCharacters(text);
    for (char32_t& c : folded) {
        c = FoldCase(c);
    }
    return folded;
}

std::string DisplayedText(std::string_view html) {
    Shown shown;
    size_t at = 0;
    while (at < html.size()) {
        const size_t special = html.find_first_of("<&", at);
        const size_t plainEnd = special == std::string_view::npos ? html.size() : special;
        // The stretch before the next '<' or '&' may be empty.
        shown.Text(html.substr(at, plainEnd - at));
        at = plainEnd;
        if (at >= html.size()) {
            break;
        }
        if (html[at] == '<') {
            bool breaks = false;
            const size_t end = SkipTag(html, at, breaks);
            if (end == std::string_view::npos) {
                // A '<' that starts no tag is shown as itself, and the scan resumes right after
                // it.
                shown.Character(U'<');
                ++at;
                continue;
            }
            if (breaks) {
                // The break only marks the pending run, so a tag between two blanks still gives
                // one '\n'.
                shown.Blank(true);
            }
            at = end;
        } else {
            char32_t c = 0;
            size_t end = 0;
            if (ReadReference(html, at, c, end)) {
                shown.Character(c);
                at = end;
            } else {
                // An '&' that starts no known reference is shown as itself; the text after it is
                // read again as plain text.
                shown.Character(U'&');
                ++at;
            }
        }
    }
    return shown.Take();
}

}  // namespace zemorix::store
