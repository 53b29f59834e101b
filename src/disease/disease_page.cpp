#include "disease/disease_page.h"

#include <array>

#include "shell/html_fragments.h"

namespace zemorix::disease {
namespace {

using shell::ParagraphBreak;
using shell::ParagraphEnd;

constexpr std::string_view kCrLfCrLf = "\r\n\r\n";

enum class Treatment { AsStored, Decoded };

struct Section {
    std::string_view heading;
    int position;
    Treatment treatment;
    std::string_view closing;
};

// Column positions of d_disease in page order. The overview (position 9, else 8) and the
// expert opinion (read by name) are handled apart.
constexpr Section kPinyin{"【拼音码】", 2, Treatment::AsStored, ParagraphEnd};
constexpr std::array<Section, 2> kNames{{
    {"【英文名称】", 3, Treatment::AsStored, ParagraphBreak},
    {"【别称】", 4, Treatment::AsStored, ParagraphBreak},
}};
constexpr std::string_view kOverviewHeading = "【概述】";
constexpr int kOverviewPlain = 8;
constexpr int kOverviewEncoded = 9;
constexpr std::array<Section, 11> kBody{{
    {"【流行病学】", 5, Treatment::Decoded, ParagraphBreak},
    {"【病因及发病机制】", 6, Treatment::Decoded, ParagraphBreak},
    {"【病理生理】", 7, Treatment::Decoded, ParagraphBreak},
    {"【临床表现】", 11, Treatment::Decoded, ParagraphBreak},
    {"【检查】", 12, Treatment::Decoded, ParagraphBreak},
    {"【诊断】", 13, Treatment::Decoded, ParagraphBreak},
    {"【鉴别诊断】", 14, Treatment::Decoded, ParagraphBreak},
    {"【治疗】", 17, Treatment::Decoded, ParagraphBreak},
    {"【并发症】", 15, Treatment::Decoded, ParagraphBreak},
    {"【预防】", 10, Treatment::Decoded, ParagraphBreak},
    {"【预后】", 16, Treatment::Decoded, ParagraphBreak},
}};
constexpr std::string_view kPromptHeading = "【专家意见】";

void Append(std::string& page, std::string_view heading, const std::string& text,
            std::string_view closing) {
    page += heading;
    page += text;
    page += closing;
    page += kCrLfCrLf;
}

void AppendSection(std::string& page, const Section& section, const store::Recordset& record,
                   const store::FieldDecoder& decoder) {
    if (!record.IsPresent(section.position)) {
        return;
    }
    const std::string_view stored = record.FieldView(section.position);
    Append(page, section.heading,
           section.treatment == Treatment::Decoded ? DecodeSectionText(stored, decoder)
                                                   : std::string(stored),
           section.closing);
}

}  // namespace

std::string DecodeSectionText(std::string_view stored, const store::FieldDecoder& decoder) {
    std::string text = decoder(stored);
    // Every "" becomes ", from left to right: each pair found drops its second quote, and the
    // search goes on after the pair.
    size_t write = text.find("\"\"");
    if (write == std::string::npos) {
        return text;
    }
    size_t read = write;
    while (read < text.size()) {
        const size_t pair = text.find("\"\"", read);
        const size_t end = pair == std::string::npos ? text.size() : pair + 1;
        std::char_traits<char>::move(text.data() + write, text.data() + read, end - read);
        write += end - read;
        read = pair == std::string::npos ? end : end + 1;
    }
    text.resize(write);
    return text;
}

std::string BuildDiseasePage(const store::Recordset& record, const store::FieldDecoder& decoder) {
    std::string page;
    if (record.IsPresent(1)) {
        page += shell::PageTitleOpen;
        page += record.Field("name");
        page += shell::PageTitleCloseShort;
        page += kCrLfCrLf;
    }
    AppendSection(page, kPinyin, record, decoder);
    for (const Section& section : kNames) {
        AppendSection(page, section, record, decoder);
    }
    if (record.IsPresent(kOverviewEncoded)) {
        Append(page, kOverviewHeading,
               DecodeSectionText(record.FieldView(kOverviewEncoded), decoder), ParagraphBreak);
    } else if (record.IsPresent(kOverviewPlain)) {
        Append(page, kOverviewHeading, record.Field(kOverviewPlain), ParagraphBreak);
    }
    for (const Section& section : kBody) {
        AppendSection(page, section, record, decoder);
    }
    if (record.IsPresent("prompt")) {
        Append(page, kPromptHeading, DecodeSectionText(record.FieldView("prompt"), decoder),
               ParagraphBreak);
    }
    return page;
}

}  // namespace zemorix::disease
