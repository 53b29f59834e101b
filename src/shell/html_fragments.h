#pragma once

#include <string>
#include <string_view>

// Page fragments that every page shares. The tags and their imbalance are the pages' own
// and are written exactly so.
namespace zemorix::shell {

inline constexpr std::string_view PageTitleOpen =
    "<P class=MsoNormal style=\"TEXT-ALIGN: center\" align=center><B><SPAN "
    "style=\"FONT-SIZE: 18pt; FONT-FAMILY: 宋体\">";
inline constexpr std::string_view PageTitleClose = "</SPAN></B></P></P></P>";
inline constexpr std::string_view PageTitleCloseShort = "</SPAN></B></P></P>";
inline constexpr std::string_view HeaderLineOpen =
    "<P class=MsoNormal style=\"TEXT-ALIGN: left\" align=left><B><SPAN "
    "style=\"FONT-SIZE: 12pt; FONT-FAMILY: 宋体\">";
inline constexpr std::string_view SectionRule =
    "<DIV style=\"BORDER-RIGHT: medium none; PADDING-RIGHT: 0cm; BORDER-TOP: black 1.5pt "
    "solid\"></P>";
inline constexpr std::string_view ParagraphBreak = "<P>";
inline constexpr std::string_view ParagraphEnd = "</P>";
inline constexpr std::string_view LineBreak = "</BR>";
inline constexpr std::string_view TextLineEnd = "\r\n";

inline constexpr std::string_view SectionHeadingOpen = "【";
inline constexpr std::string_view SectionHeadingClose = "】";

// A text the user typed or chose, written into a page so that it shows as it reads: its
// markup characters become character references and never take effect.
inline std::string EscapedText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// The compatibility pages' headings name a drug between Chinese quotation marks.
inline std::string QuotedName(const std::string& name) {
    return "“" + name + "”";
}
// A section of the compatibility pages: the heading in 【】, the text, each followed by a
// paragraph mark.
inline std::string CompatibilitySection(const std::string& heading, const std::string& text) {
    return std::string(SectionHeadingOpen) + heading + std::string(SectionHeadingClose) +
           std::string(ParagraphBreak) + text + std::string(ParagraphBreak);
}

// Texts shown in place of a page.
inline constexpr std::string_view NoResultLine = "很遗憾！请关注更新。";
inline constexpr std::string_view NoRecordRow = "无相关纪录";
inline constexpr std::string_view NoRelatedTerms = "暂无关联查询！";
// A summary page for a record without overview: the full page may still have more.
inline constexpr std::string_view ViewAllHint = "了解更多此信息，请点击查看全部。";

}  // namespace zemorix::shell
