/*
 * Turns the current row of a drug result set into the HTML header that opens a drug page, and
 * stores the drug's names in hidden Form1 slots. ComposeDrugHeader writes the name lines that are
 * present, then a flag line driven by the kFlags table, whose column values FlagValue parses. Both
 * Build functions write the names through StoreNames and store the result in Form1::HeaderText;
 * the titled one puts Label2's caption in front.
 */
#include "shell/drug_header.h"

#include <array>
#include <charconv>
#include <optional>

#include "shell/form1.h"
#include "shell/html_fragments.h"

namespace zemorix::shell {
namespace {

// The flag texts are each followed by four blanks.
constexpr std::string_view kFlagGap = "    ";

// A flag column read as a number; a missing value, or a text that is no number, is none.
std::optional<double> FlagValue(const store::Recordset& medicine, std::string_view column) {
    const std::string text = medicine.Field(column);
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const size_t last = text.find_last_not_of(' ');
    double value = 0;
    // Only the surrounding ASCII spaces are cut, and from_chars must consume all of the rest. So "
    // 2 " gives 2, while "2a" or "" gives none.
    const auto [end, error] = std::from_chars(text.data() + first, text.data() + last + 1, value);
    if (error != std::errc() || end != text.data() + last + 1) {
        return std::nullopt;
    }
    return value;
}

struct Flag {
    std::string_view column;
    double value;
    std::string_view text;
};

// In the order of the flag line; a column shows at most one of its texts.
constexpr std::array<Flag, 8> kFlags{{
    {"medicine_type", 0, "化学药"},
    {"medicine_type", 1, "中成药"},
    {"insurance_type", 1, "医保甲类"},
    {"insurance_type", 2, "医保乙类"},
    {"otc_type", 1, "OTC甲类"},
    {"otc_type", 2, "OTC乙类"},
    {"basic_medicine", 1, "国家基本药物"},
    {"sportsman_forbidden", 1, "运动员禁用"},
}};

void StoreNames(shell::TextBox& nameSlot, shell::TextBox& pureNameSlot,
                const store::Recordset& medicine) {
    // Clearing first makes the final set a change of text even when the slot already held this
    // name, so a Change handler on the slot runs each time.
    nameSlot.SetText("");
    nameSlot.SetText(medicine.Field("name"));
    pureNameSlot.SetText("");
    pureNameSlot.SetText(medicine.Field("pure_name"));
}

}  // namespace

std::string ComposeDrugHeader(const store::Recordset& medicine) {
    std::string lines;
    if (medicine.IsPresent(1)) {
        lines += "【药品通用名称】" + medicine.Field(1) + std::string(shell::LineBreak);
    }
    if (medicine.IsPresent("english_name")) {
        lines += "【英语名称】" + medicine.Field("english_name") + std::string(shell::LineBreak);
    }
    if (medicine.IsPresent("pinyin_name")) {
        lines += "【汉语拼音】" + medicine.Field("pinyin_name") + std::string(shell::LineBreak);
    }
    // The label is written even when no flag matches, leaving nothing after it.
    lines += "【本药品为】";
    for (const Flag& flag : kFlags) {
        // An empty optional never equals a value, so a missing column shows no flag. medicine_type
        // 0 shows 化学药, 1 shows 中成药, and 2 shows nothing.
        if (FlagValue(medicine, flag.column) == flag.value) {
            lines += flag.text;
            lines += kFlagGap;
        }
    }
    // Every flag text, the last one included, keeps its four-blank gap before the title close.
    std::string header(shell::HeaderLineOpen);
    header += lines;
    header += shell::PageTitleClose;
    header += shell::SectionRule;
    return header;
}

void BuildDrugHeader(shell::Form1& form, const store::Recordset& medicine) {
    StoreNames(form.Text19, form.Text18, medicine);
    form.HeaderText = ComposeDrugHeader(medicine);
}

void BuildTitledDrugHeader(shell::Form1& form, const store::Recordset& medicine) {
    StoreNames(form.Text7, form.Text6, medicine);
    form.HeaderText = std::string(shell::PageTitleOpen) + form.Label2.Caption() +
                      std::string(shell::PageTitleClose) + ComposeDrugHeader(medicine);
}

}  // namespace zemorix::shell
