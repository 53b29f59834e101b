/*
 * Turns the main window's shown HTML page into what printing and saving need. ShownPageTitle
 * tries, in turn, the page's opening bold line, the record name in Label2 or Label10, and the
 * page's first words. Small byte-level helpers read these from the raw HTML: they strip tags,
 * decode a few entities and trim ASCII and full-width blanks. PrintHeaderLine joins the title with
 * the data version and the date, and SafeFileName makes a file name of it. Lengths are counted in
 * UTF-8 bytes, and each cut steps back to a character's first byte.
 */
#include "shell/printed_page.h"

#include <cctype>
#include <string_view>

namespace zemorix::shell {
namespace {

constexpr std::string_view kFullWidthSpace = "\u3000";
constexpr std::string_view kHeadingOpen = "【";
constexpr std::string_view kHeadingClose = "】";
// Label2's own caption, before a record is chosen: a heading, not a name.
constexpr std::string_view kSummaryHeading = "相关概述：";
// The page's first words, when nothing else names it.
constexpr size_t kFirstWordsBytes = 90;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string Trim(std::string_view text) {
    // Blanks and U+3000 come off each end in any mix, so a full-width space, a blank and "a" give
    // "a"; the unsigned cast keeps the high bytes of multibyte characters out of isspace's
    // negative range.
    for (;;) {
        if (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
            text.remove_prefix(1);
        } else if (StartsWith(text, kFullWidthSpace)) {
            text.remove_prefix(kFullWidthSpace.size());
        } else {
            break;
        }
    }
    for (;;) {
        if (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
            text.remove_suffix(1);
        } else if (text.size() >= kFullWidthSpace.size() &&
                   text.substr(text.size() - kFullWidthSpace.size()) == kFullWidthSpace) {
            text.remove_suffix(kFullWidthSpace.size());
        } else {
            break;
        }
    }
    return std::string(text);
}

// The few character references a stored name may carry.
std::string DecodeEntities(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
        {"&amp;", "&"}, {"&lt;", "<"},   {"&gt;", ">"},   {"&quot;", "\""},
        {"&#39;", "'"}, {"&apos;", "'"}, {"&nbsp;", " "},
    };
    std::string decoded;
    // One pass: an '&' that starts no listed entity is copied as it is, and decoded text is not
    // decoded again, so "&amp;lt;" gives "&lt;".
    for (size_t at = 0; at < text.size();) {
        bool replaced = false;
        if (text[at] == '&') {
            for (const auto& [entity, character] : kEntities) {
                if (StartsWith(text.substr(at), entity)) {
                    decoded += character;
                    at += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            decoded += text[at++];
        }
    }
    return decoded;
}

bool IsBoldTag(std::string_view tag) {
    // `tag` runs from '<' to '>': "<b>" and "<B class=x>" match, while "<br>" and "<body>" do not.
    return tag.size() >= 3 && (tag[1] == 'b' || tag[1] == 'B') && (tag[2] == '>' || tag[2] == ' ');
}

// The text of the bold line the page opens with: only tags before it, one of them <B>, up to
// the next tag. "" when the page opens otherwise.
std::string OpeningBoldLine(std::string_view page) {
    size_t at = 0;
    bool bold = false;
    for (;;) {
        while (at < page.size() && std::isspace(static_cast<unsigned char>(page[at]))) {
            ++at;
        }
        if (at >= page.size() || page[at] != '<') {
            break;
        }
        const size_t end = page.find('>', at);
        if (end == std::string_view::npos) {
            return {};
        }
        bold = bold || IsBoldTag(page.substr(at, end + 1 - at));
        at = end + 1;
    }
    if (!bold) {
        return {};
    }
    // The line runs up to the next tag, or to the page's end when there is none, since substr
    // clamps the oversized length that npos gives; "<P><B>【Heading】Name</B>" gives "Name".
    std::string_view line = page.substr(at, page.find('<', at) - at);
    // A heading in 【】 names the field, not the record.
    if (StartsWith(line, kHeadingOpen)) {
        const size_t close = line.find(kHeadingClose);
        if (close != std::string_view::npos) {
            line.remove_prefix(close + kHeadingClose.size());
        }
    }
    return Trim(DecodeEntities(line));
}

// The page's text without its tags, up to its first line or `limit` bytes, cut at a
// character's end.
std::string FirstWords(std::string_view page, size_t limit) {
    std::string words;
    bool inTag = false;
    for (const char c : page) {
        if (inTag) {
            // Inside a tag nothing is kept, and only text already gathered ends the line, so
            // leading tags and leading line breaks are passed over.
            inTag = c != '>';
            if (!inTag && !Trim(words).empty()) {
                break;  // a tag after some text ends the line
            }
            continue;
        }
        if (c == '<') {
            inTag = true;
            continue;
        }
        if ((c == '\r' || c == '\n') && !Trim(words).empty()) {
            break;
        }
        words += c;
    }
    words = Trim(DecodeEntities(words));
    if (words.size() > limit) {
        size_t cut = limit;
        // Bytes of the form 10xxxxxx continue a character, so the cut steps back to where one
        // begins; with a three-byte character at bytes 89 to 91, the cut lands on 89 and that
        // character is dropped before the ellipsis.
        while (cut > 0 && (static_cast<unsigned char>(words[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        words = Trim(words.substr(0, cut)) + "…";
    }
    return words;
}

bool IsControl(std::string_view text, size_t at, size_t* length) {
    const auto byte = static_cast<unsigned char>(text[at]);
    *length = 1;
    // C0 controls and DEL take one byte; the C1 range is the two-byte UTF-8 sequences C2 80 to C2
    // 9F.
    if (byte < 0x20 || byte == 0x7F) {
        return true;
    }
    // U+0080 to U+009F.
    if (byte == 0xC2 && at + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[at + 1]);
        if (next >= 0x80 && next <= 0x9F) {
            *length = 2;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string ShownPageTitle(const Form1& form) {
    const std::string& page = form.WebBrowser1.Html();
    // This runs first, so a page with no text at all gives "" even when a label still carries a
    // name.
    if (FirstWords(page, kFirstWordsBytes).empty()) {
        return {};
    }
    if (std::string title = OpeningBoldLine(page); !title.empty()) {
        return title;
    }
    if (form.Label2.Visible() && form.Label2.Caption() != kSummaryHeading) {
        if (std::string name = Trim(form.Label2.Caption()); !name.empty()) {
            return name;
        }
    }
    if (form.Label10.Visible()) {
        if (std::string name = Trim(form.Label10.Caption()); !name.empty()) {
            return name;
        }
    }
    return FirstWords(page, kFirstWordsBytes);
}

std::string DataVersion(Form1& form) {
    return form.Databases().DataVersion();
}

std::string PrintHeaderLine(const std::string& title, const std::string& dataVersion,
                            const std::string& date, bool sampleData) {
    std::string line = title;
    if (!dataVersion.empty()) {
        line += "　　数据版本：" + dataVersion;
    }
    line += "　　日期：" + date;
    if (sampleData) {
        line += std::string("　　【") + kSampleDataMark + "】";
    }
    return line;
}

std::string SafeFileName(const std::string& title) {
    std::string name;
    for (size_t at = 0; at < title.size();) {
        size_t length = 1;
        if (IsControl(title, at, &length)) {
            at += length;
            continue;
        }
        const char c = title[at++];
        // Control characters are dropped, not replaced; multibyte characters pass byte by byte,
        // since none of their bytes is ASCII.
        name += std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos ? '_' : c;
    }
    name = Trim(name);
    // Dots and blanks are peeled off in turn, so ". .x" becomes "x".
    while (!name.empty() && name.front() == '.') {
        name = Trim(name.substr(1));
    }
    constexpr size_t kMostBytes = 180;
    if (name.size() > kMostBytes) {
        size_t cut = kMostBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name = Trim(name.substr(0, cut));
    }
    // Trailing dots come off after the cut, which can leave one at the end.
    while (!name.empty() && name.back() == '.') {
        name.pop_back();
    }
    return name.empty() ? "Zemorix" : name;
}

}  // namespace zemorix::shell
