/*
 * Builds the page bodies of the four package-insert tabs from one q_manual row. Three of the tabs
 * walk a fixed table of sections through Body. Each section names a column, a heading, whether the
 * decoder must convert the stored text, and which cleanup applies. Body skips absent fields and
 * appends heading, text and a closing mark for each section it keeps. The FAQ tab instead reads
 * three answers by column position, each under a question built from the drug name.
 */
#include "drug/package_insert_pages.h"

#include <array>
#include <span>

#include "shell/html_fragments.h"
#include "store/manual_columns.h"

namespace zemorix::drug {
namespace {

// Encoded columns pass through the decoder before any cleanup; AsIs columns are shown as stored.
enum class Stored { AsIs, Encoded };
// The extra step a section's text gets after decoding; only the structure and pharmacokinetics
// sections have one.
enum class Cleanup { None, Structure, Pharmacokinetics };

struct Section {
    std::string_view column;
    std::string_view heading;
    Stored stored;
    Cleanup cleanup = Cleanup::None;
};

// The order here is the order on the page; indications appears on the Indications tab as well.
constexpr std::array<Section, 12> kBasicInformation{{
    {"formula", "【分子式】", Stored::AsIs},
    {"structured", "【分子结构】", Stored::Encoded, Cleanup::Structure},
    {"molecular_weight", "【分子量】", Stored::AsIs},
    {"main_components", "【主要成分】", Stored::Encoded},
    {"action_type", "【剂型】", Stored::AsIs},
    {"description", "【性状】", Stored::Encoded},
    {"pharmacological_action", "【药理毒理】", Stored::Encoded},
    {"pharmacokinetic", "【药代动力学】", Stored::Encoded, Cleanup::Pharmacokinetics},
    {"indications", "【适用症】", Stored::Encoded},
    {"specification", "【规格】", Stored::AsIs},
    {"storage", "【储藏】", Stored::Encoded},
    {"package", "【包装】", Stored::AsIs},
}};

constexpr std::array<Section, 2> kIndications{{
    {"indications", "【适用症】", Stored::Encoded},
    {"usage_dosage", "【用法与用量】", Stored::Encoded},
}};

// Each of these sections is followed by two paragraph breaks (see PrecautionsBody).
constexpr std::array<Section, 8> kPrecautions{{
    {"adverse_reactions", "【不良反应】", Stored::Encoded},
    {"contraindication", "【禁忌】", Stored::Encoded},
    {"attentions", "【注意事项】", Stored::Encoded},
    {"gravida_use", "【孕妇及哺乳期妇女用药】", Stored::AsIs},
    {"children_use", "【儿童用药】", Stored::AsIs},
    {"old_use", "【老人用药】", Stored::AsIs},
    {"interaction", "【相互作用】", Stored::AsIs},
    {"overdose", "【药物过量】", Stored::Encoded},
}};

// The FAQ answers, read by position.
constexpr int kIndicationsAnswer = static_cast<int>(store::kManualFirstAnswer);
constexpr int kUsageAnswer = kIndicationsAnswer + 1;
constexpr int kAdverseReactionsAnswer = kIndicationsAnswer + 2;

// The search resumes after the inserted text, so replacement text is never rescanned. For "  " to
// "", four blanks between two letters vanish entirely, while five leave one blank.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

void RemoveQuestionMarks(std::string& text) {
    std::erase(text, '?');
}

// A section whose column is absent is left out whole, heading included. Decoding comes before the
// cleanup because the cleanups remove the "?" the decoder leaves. imageFolder matters only to the
// pharmacokinetics cleanup, so tabs without that section pass the empty default.
std::string Body(std::span<const Section> sections, const store::Recordset& manual,
                 const store::FieldDecoder& decoder, std::string_view closing,
                 std::string_view imageFolder = {}) {
    std::string body;
    for (const Section& section : sections) {
        if (!manual.IsPresent(section.column)) {
            continue;
        }
        std::string text = manual.Field(section.column);
        if (section.stored == Stored::Encoded) {
            text = decoder(text);
        }
        switch (section.cleanup) {
            case Cleanup::None:
                break;
            case Cleanup::Structure:
                text = CleanStructure(std::move(text));
                break;
            case Cleanup::Pharmacokinetics:
                text = CleanPharmacokinetics(std::move(text), imageFolder);
                break;
        }
        // Every kept section ends with the closing mark, the last one too.
        body += section.heading;
        body += text;
        body += closing;
    }
    return body;
}

// Used for the two paragraph breaks that close Precautions and FAQ sections.
std::string Twice(std::string_view text) {
    return std::string(text) + std::string(text);
}

}  // namespace

std::string CleanStructure(std::string text) {
    // Blanks go before the question marks, so a blank pair split by "?" (" ? ") survives as two
    // blanks.
    ReplaceAll(text, "  ", "");
    RemoveQuestionMarks(text);
    return text;
}

std::string CleanPharmacokinetics(std::string text, std::string_view imageFolder) {
    // The marker is replaced before "?" is dropped, so a "?" in the folder text would go as well;
    // ImageFolderUrl writes "?" as %3F, so its URLs keep theirs.
    ReplaceAll(text, kManualImageMarker, imageFolder);
    RemoveQuestionMarks(text);
    return text;
}

std::string BasicInformationBody(const store::Recordset& manual, const store::FieldDecoder& decoder,
                                 std::string_view imageFolder) {
    return Body(kBasicInformation, manual, decoder, shell::ParagraphBreak, imageFolder);
}

std::string IndicationsBody(const store::Recordset& manual, const store::FieldDecoder& decoder) {
    return Body(kIndications, manual, decoder, shell::ParagraphBreak);
}

std::string PrecautionsBody(const store::Recordset& manual, const store::FieldDecoder& decoder) {
    return Body(kPrecautions, manual, decoder, Twice(shell::ParagraphBreak));
}

std::string CommonQuestionsBody(const store::Recordset& manual, const store::FieldDecoder& decoder,
                                std::string_view drugName) {
    const std::string name(drugName);
    // Each question pairs its answer's column position with its heading; an absent answer drops
    // its question too.
    const std::pair<int, std::string> questions[] = {
        {kIndicationsAnswer, "【" + name + "用于治疗哪些病症？】"},
        {kUsageAnswer, "【如何正确使用" + name + "？】"},
        {kAdverseReactionsAnswer, "【使用" + name + "有哪些不良反应？】"},
    };
    std::string body;
    for (const auto& [position, question] : questions) {
        if (!manual.IsPresent(position)) {
            continue;
        }
        body += question;
        // The question stands on its own line above its answer.
        body += shell::TextLineEnd;
        // Answers are always decoded and get no cleanup.
        body += decoder(manual.Field(position));
        body += Twice(shell::ParagraphBreak);
    }
    return body;
}

}  // namespace zemorix::drug
