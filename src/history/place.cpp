/*
 * Turns places into tab-separated lines for the keeper and back, and names them for the lists.
 * Encode writes the format tag and ten escaped fields, plus a twelfth for a non-empty choiceText
 * under the other tag. Decode splits with Fields, requires the tag and the field count to agree,
 * and parses each number within its range. SubjectOf picks the record a place shows by its module,
 * and TitleOf builds the user's title from it.
 */
#include "history/place.h"

#include <array>
#include <charconv>
#include <vector>

#include "shell/form1.h"
#include "shell/form1_places.h"
#include "shell/html_fragments.h"

namespace zemorix::history {
namespace {

using shell::Form1;
using shell::HasText;

constexpr const char* kFormat = "place1";
// The same with the choice's text as a twelfth field.
constexpr const char* kNamedFormat = "place2";

// Tabs separate fields and the keeper stores one line per entry, so tab, newline and CR are
// escaped. The backslash is escaped too, so every escape reads back the same way.
void Escape(std::string& out, const std::string& text) {
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

// The fields of an encoded line, unescaped; none when an escape is broken.
std::optional<std::vector<std::string>> Fields(const std::string& line) {
    // Starts with one field, so a line with n tabs gives n+1 fields. Example: the characters x,
    // backslash, t, y give one field holding x, a tab and y. An unknown escape or a backslash at
    // the end gives none.
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c != '\\') {
            fields.back() += c;
        } else if (++i < line.size()) {
            switch (line[i]) {
                case '\\':
                    fields.back() += '\\';
                    break;
                case 't':
                    fields.back() += '\t';
                    break;
                case 'n':
                    fields.back() += '\n';
                    break;
                case 'r':
                    fields.back() += '\r';
                    break;
                default:
                    return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    return fields;
}

bool ParseInt(const std::string& text, int low, int high, int& value) {
    const char* end = text.data() + text.size();
    // from_chars takes no leading spaces or '+'. The whole text must be read and the bounds are
    // inclusive, so "12a" and "" both fail.
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && !text.empty() && value >= low && value <= high;
}

}  // namespace

std::optional<Subject> SubjectOf(const Place& place) {
    auto named = [](const char* kind, const std::string& name) -> std::optional<Subject> {
        // Empty names and placeholder lines are no record, so they can never be marked or named as
        // one.
        if (!HasText(name) || name == shell::NoResultLine || name == shell::NoRecordRow) {
            return std::nullopt;
        }
        return Subject{kind, name};
    };
    switch (place.module) {
        case shell::kDiseaseModule:
            return named("疾病", place.item);
        case shell::kDrugModule:
            return named("药品", place.item);
        case shell::kSearchView:
        case shell::kSymptomModule: {
            constexpr const char* kinds[] = {"疾病", "药品", "文章"};
            // Result tab 0 has no result record.
            if (place.resultTab >= 1 && place.resultTab <= 3) {
                return named(kinds[place.resultTab - 1], place.result);
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

std::string TitleOf(const Place& place) {
    // A population page is titled by its result and item only.
    if (place.module == kPopulationPage) {
        return "【" + place.result + "】" + place.item;
    }
    const std::optional<Subject> subject = SubjectOf(place);
    std::string title =
        subject ? "【" + subject->kind + "】" + subject->name : "【搜索】" + place.key;
    // insertTab -1 adds no caption; 0 to 3 index the four captions.
    if (place.insertTab >= 0 && place.insertTab < 4) {
        title +=
            " · " + std::string(Form1::kInsertTabCaptions[static_cast<size_t>(place.insertTab)]);
    }
    if (subject && place.module == shell::kSearchView) {
        title += "（搜索“" + place.key + "”" + (place.fullPage ? "，全文" : "") + "）";
    } else if (subject && place.module == shell::kSymptomModule) {
        title += "（症状“" + place.item + "”" + (place.fullPage ? "，全文" : "") + "）";
    }
    return title;
}

std::string Encode(const Place& place) {
    std::string line = place.choiceText.empty() ? kFormat : kNamedFormat;
    // The order is the one Decode reads by index: f[1] module through f[10] insertTab.
    for (const std::string& field :
         {std::to_string(place.module), std::to_string(place.choice), std::to_string(place.itemRow),
          place.item, place.key, std::to_string(place.resultTab), std::to_string(place.resultRow),
          place.result, std::string(place.fullPage ? "1" : "0"), std::to_string(place.insertTab)}) {
        line += '\t';
        Escape(line, field);
    }
    if (!place.choiceText.empty()) {
        line += '\t';
        Escape(line, place.choiceText);
    }
    return line;
}

std::optional<Place> Decode(const std::string& line) {
    const auto fields = Fields(line);
    const bool named = fields && fields->size() == 12 && (*fields)[0] == kNamedFormat;
    if (!fields || (!named && (fields->size() != 11 || (*fields)[0] != kFormat))) {
        return std::nullopt;
    }
    const std::vector<std::string>& f = *fields;
    Place place;
    int fullPage = 0;
    constexpr int kMost = 1 << 30;
    // Module numbers outside kSearchView to kPopulationPage, and kInformationModule, are not
    // places. Rows are kept within 1 << 30.
    if (!ParseInt(f[1], shell::kSearchView, kPopulationPage, place.module) ||
        place.module == shell::kInformationModule || !ParseInt(f[2], -1, kMost, place.choice) ||
        !ParseInt(f[3], -1, kMost, place.itemRow) || !ParseInt(f[6], 0, 3, place.resultTab) ||
        !ParseInt(f[7], -1, kMost, place.resultRow) || !ParseInt(f[9], 0, 1, fullPage) ||
        !ParseInt(f[10], -1, 3, place.insertTab)) {
        return std::nullopt;
    }
    place.item = f[4];
    place.key = f[5];
    place.result = f[8];
    if (named) {
        place.choiceText = f[11];
        // Encode writes place2 only with a non-empty choiceText, so an empty one is not a line it
        // wrote.
        if (place.choiceText.empty()) {
            return std::nullopt;
        }
    }
    place.fullPage = fullPage == 1;
    return place;
}

}  // namespace zemorix::history
