#include "history/place.h"

#include <array>
#include <charconv>
#include <vector>

#include "shell/form1.h"
#include "shell/html_fragments.h"
#include "shell/view_all_captions.h"

namespace zemorix::history {
namespace {

using shell::Form1;

constexpr std::array<const char*, 4> kInsertTabNames = {"基本信息", "适应症与用法用药",
                                                        "禁忌与注意事项", "常见问题"};
constexpr const char* kFormat = "place1";
// The same with the choice's text as a twelfth field.
constexpr const char* kNamedFormat = "place2";

std::array<const forms::PictureBox*, 4> InsertTabs(const Form1& f) {
    return {&f.Picture4, &f.Picture5, &f.Picture6, &f.Picture7};
}

// The package-insert tab on show: the one lit, while the tabs are shown.
int ShownInsertTab(const Form1& f) {
    const auto tabs = InsertTabs(f);
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i]->Visible() && tabs[i]->BackColor() == shell::kHoverBlue) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::array<const forms::OptionButton*, 3> ResultTabs(const Form1& f) {
    return {&f.Option1, &f.Option2, &f.Option3};
}

std::array<const forms::ListBox*, 3> ResultLists(const Form1& f) {
    return {&f.List2, &f.List3, &f.List5};
}

std::string RowText(const forms::ListBox& list) {
    const int row = list.ListIndex();
    return row >= 0 && row < list.ListCount() ? list.List(row) : std::string();
}

// The keyword, its result tab and row, and the full page or the summary.
void CaptureSearch(const Form1& f, Place& place) {
    place.key = f.Text10.Text();
    const auto tabs = ResultTabs(f);
    const auto lists = ResultLists(f);
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i]->Value()) {
            place.resultTab = static_cast<int>(i) + 1;
            place.resultRow = lists[i]->ListIndex();
            place.result = RowText(*lists[i]);
        }
    }
    place.fullPage = f.Picture8.Visible() && f.Label16.Caption() == shell::kBackToSummary;
    if (place.fullPage && place.resultTab == 2) {
        place.insertTab = ShownInsertTab(f);
    }
}

bool HasText(const std::string& text) {
    return text.find_first_not_of(' ') != std::string::npos;
}

// The row of `list` that holds `text`: `row` when it still does, else the first that does.
int RowOf(const forms::ListBox& list, int row, const std::string& text) {
    if (row >= 0 && row < list.ListCount() && list.List(row) == text) {
        return row;
    }
    for (int i = 0; i < list.ListCount(); ++i) {
        if (list.List(i) == text) {
            return i;
        }
    }
    return -1;
}

// The user clicks row `row` of `list`: the list takes the focus, the row is chosen.
void Choose(forms::ListBox& list, int row) {
    list.Owner().SetFocus(list);
    list.UserSelect(row);
}

void ChooseInsertTab(Form1& f, int tab) {
    if (tab < 0 || tab > 3 || ShownInsertTab(f) == tab) {
        return;
    }
    forms::PictureBox* pictures[] = {&f.Picture4, &f.Picture5, &f.Picture6, &f.Picture7};
    if (pictures[tab]->Visible()) {
        pictures[tab]->UserClick();
    }
}

// The result tab, its row, the full page and the insert tab, once the search has run; false
// when the result row is no longer found.
bool ReplayResults(Form1& f, const Place& place) {
    forms::OptionButton* tabs[] = {&f.Option1, &f.Option2, &f.Option3};
    forms::ListBox* lists[] = {&f.List2, &f.List3, &f.List5};
    if (place.resultTab >= 1 && place.resultTab <= 3) {
        forms::OptionButton& tab = *tabs[place.resultTab - 1];
        if (!tab.Value() && tab.Visible() && tab.Enabled()) {
            tab.UserClick();
        }
        forms::ListBox& list = *lists[place.resultTab - 1];
        const int row = RowOf(list, place.resultRow, place.result);
        if (!place.result.empty() && (!tab.Value() || row < 0)) {
            return false;
        }
        if (tab.Value() && row >= 0 && row != list.ListIndex()) {
            Choose(list, row);
        }
    }
    const bool full = f.Label16.Caption() == shell::kBackToSummary;
    if (f.Picture8.Visible() && place.fullPage != full) {
        f.Picture8.UserClick();
    }
    if (place.fullPage) {
        ChooseInsertTab(f, place.insertTab);
    }
    return true;
}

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
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && !text.empty() && value >= low && value <= high;
}

}  // namespace

std::optional<Place> PlaceOf(const shell::Form1& f) {
    Place place;
    place.module = f.ModuleNumber();
    switch (place.module) {
        case shell::kSearchView:
            CaptureSearch(f, place);
            if (!HasText(place.key)) {
                return std::nullopt;
            }
            return place;
        case shell::kDiseaseModule:
        case shell::kDrugModule:
        case shell::kSymptomModule:
            place.choice = f.Combo1.ListIndex();
            place.choiceText = RowText(f.Combo1);
            place.itemRow = f.List6.ListIndex();
            place.item = RowText(f.List6);
            if (place.choice < 0 || place.itemRow < 0) {
                return std::nullopt;
            }
            if (place.module == shell::kDrugModule) {
                place.insertTab = ShownInsertTab(f);
            }
            if (place.module == shell::kSymptomModule) {
                CaptureSearch(f, place);
                if (!HasText(place.key)) {
                    return std::nullopt;
                }
            }
            return place;
        default:
            return std::nullopt;
    }
}

bool Place::operator==(const Place& other) const {
    const bool sameChoiceText =
        choiceText.empty() || other.choiceText.empty() || choiceText == other.choiceText;
    return module == other.module && choice == other.choice && itemRow == other.itemRow &&
           item == other.item && key == other.key && resultTab == other.resultTab &&
           resultRow == other.resultRow && result == other.result && fullPage == other.fullPage &&
           insertTab == other.insertTab && sameChoiceText;
}

bool Replay(shell::Form1& f, const Place& place, const std::string& entry) {
    if (place.module == shell::kSearchView) {
        // The keyword typed into the search entry, and the search button pressed.
        f.Text1.SetText(entry.empty() ? place.key : entry);
        f.Picture3.UserClick();
        return ReplayResults(f, place);
    }
    forms::Label* entries[] = {nullptr, &f.Label1, &f.Label3, &f.Label7};
    if (place.module < shell::kDiseaseModule || place.module > shell::kSymptomModule) {
        return false;
    }
    entries[place.module]->UserClick();
    const int choice = place.choiceText.empty()
                           ? (place.choice < f.Combo1.ListCount() ? place.choice : -1)
                           : RowOf(f.Combo1, place.choice, place.choiceText);
    if (choice < 0) {
        return false;
    }
    if (choice != f.Combo1.ListIndex()) {
        Choose(f.Combo1, choice);
    }
    const int row = RowOf(f.List6, place.itemRow, place.item);
    if (row < 0) {
        return false;
    }
    if (row != f.List6.ListIndex()) {
        Choose(f.List6, row);
    }
    if (place.module == shell::kDrugModule) {
        ChooseInsertTab(f, place.insertTab);
    } else if (place.module == shell::kSymptomModule) {
        return ReplayResults(f, place);
    }
    return true;
}

std::optional<Subject> SubjectOf(const Place& place) {
    auto named = [](const char* kind, const std::string& name) -> std::optional<Subject> {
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
    if (place.module == kPopulationPage) {
        return "【" + place.result + "】" + place.item;
    }
    const std::optional<Subject> subject = SubjectOf(place);
    std::string title =
        subject ? "【" + subject->kind + "】" + subject->name : "【搜索】" + place.key;
    if (place.insertTab >= 0 && place.insertTab < 4) {
        title += " · " + std::string(kInsertTabNames[static_cast<size_t>(place.insertTab)]);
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
        if (place.choiceText.empty()) {
            return std::nullopt;
        }
    }
    place.fullPage = fullPage == 1;
    return place;
}

}  // namespace zemorix::history
