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

// Appends the decoded text of a section, every "" in it made ", from left to right: each pair
// found drops its second quote, and the search goes on after the pair.
void AppendDecoded(std::string& page, std::string_view stored, const store::FieldDecoder& decoder) {
    const size_t start = page.size();
    decoder.Append(stored, page);
    size_t write = page.find("\"\"", start);
    if (write == std::string::npos) {
        return;
    }
    size_t read = write;
    while (read < page.size()) {
        const size_t pair = page.find("\"\"", read);
        const size_t end = pair == std::string::npos ? page.size() : pair + 1;
        std::char_traits<char>::move(page.data() + write, page.data() + read, end - read);
        write += end - read;
        read = pair == std::string::npos ? end : end + 1;
    }
    page.resize(write);
}

// Heading, text and closing, straight into the page.
void AppendSection(std::string& page, std::string_view heading, std::string_view stored,
                   Treatment treatment, std::string_view closing,
                   const store::FieldDecoder& decoder) {
    page += heading;
    if (treatment == Treatment::Decoded) {
        AppendDecoded(page, stored, decoder);
    } else {
        page += stored;
    }
    page += closing;
    page += kCrLfCrLf;
}

void AppendSection(std::string& page, const Section& section, const store::Recordset& record,
                   const store::FieldDecoder& decoder) {
    if (!record.IsPresent(section.position)) {
        return;
    }
    AppendSection(page, section.heading, record.FieldView(section.position), section.treatment,
                  section.closing, decoder);
}

}  // namespace

std::string DecodeSectionText(std::string_view stored, const store::FieldDecoder& decoder) {
    std::string text;
    AppendDecoded(text, stored, decoder);
    return text;
}

std::string BuildDiseasePage(const store::Recordset& record, const store::FieldDecoder& decoder) {
    // Room for the whole page at once: a stored pair of digits becomes a GBK byte, two of which
    // make a character of three UTF-8 bytes, so the page takes about 3/4 of the stored texts.
    size_t stored = record.FieldView(kOverviewEncoded).size() + record.FieldView("prompt").size();
    for (const Section& section : kBody) {
        stored += record.FieldView(section.position).size();
    }
    std::string page;
    page.reserve(stored * 3 / 4 + 1024);
    if (record.IsPresent(1)) {
        page += shell::PageTitleOpen;
        page += record.FieldView("name");
        page += shell::PageTitleCloseShort;
        page += kCrLfCrLf;
    }
    AppendSection(page, kPinyin, record, decoder);
    for (const Section& section : kNames) {
        AppendSection(page, section, record, decoder);
    }
    if (record.IsPresent(kOverviewEncoded)) {
        AppendSection(page, kOverviewHeading, record.FieldView(kOverviewEncoded),
                      Treatment::Decoded, ParagraphBreak, decoder);
    } else if (record.IsPresent(kOverviewPlain)) {
        AppendSection(page, kOverviewHeading, record.FieldView(kOverviewPlain), Treatment::AsStored,
                      ParagraphBreak, decoder);
    }
    for (const Section& section : kBody) {
        AppendSection(page, section, record, decoder);
    }
    if (record.IsPresent("prompt")) {
        AppendSection(page, kPromptHeading, record.FieldView("prompt"), Treatment::Decoded,
                      ParagraphBreak, decoder);
    }
    return page;
}

}  // namespace zemorix::disease
