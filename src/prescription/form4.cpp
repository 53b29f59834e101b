/*
 * Builds a prescription as a list of drug names and shows the interaction page for it. Each change
 * of the entry Text2 queries up to kMostSuggestions matching names into List1. Search, a double
 * click and Enter all go through Add. Add, RemoveChosen and RemoveAll each change drugs_ and then
 * call Refresh. Refresh rebuilds List2 from drugs_ and asks check_ for a new page. Label5 holds
 * the reason a typed text was refused; it is cleared whenever the text changes or a drug is added.
 */
#include "prescription/form4.h"

#include <algorithm>
#include <string_view>

#include "forms/key_codes.h"
#include "shell/palette.h"
#include "store/sql_quote.h"

namespace zemorix::prescription {
namespace {

constexpr const char* kCaption = "处方配伍检查";
// Enough suggestions to choose from; a one-letter text would otherwise list thousands.
constexpr int kMostSuggestions = 50;
constexpr const char* kNoSuchDrug = "未找到该药品，请从列表中选择";
constexpr forms::Color kNoteRed = forms::Rgb(192, 0, 0);

// A typed text without the blanks around it, half-width or full-width (an input method types
// either).
std::string Trimmed(const std::string& typed) {
    // The ideographic space U+3000, written as a UTF-8 literal.
    constexpr std::string_view kFullWidthBlank = "\u3000";
    std::string_view text = typed;
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string_view blank : {std::string_view(" "), kFullWidthBlank}) {
            if (text.starts_with(blank)) {
                text.remove_prefix(blank.size());
                trimmed = true;
            }
            if (text.ends_with(blank)) {
                text.remove_suffix(blank.size());
                trimmed = true;
            }
        }
    }
    // A text made only of blanks comes back empty.
    return std::string(text);
}

}  // namespace

Form4::Form4(forms::Desktop& desktop, shell::SharedStore& store)
    : SecondaryWindow("Form4", desktop, store, kCaption, kCaption,
                      "(*逐个加入处方中的药品，查看两两之间的配伍记录)"),
      check_(store) {
    BindOwnHandlers();
    Design();
}

void Form4::Design() {
    SecondaryWindow::Design();
    Label11.SetCaption("加入");
    Label3.Move(240, 960, 1080, 255);
    Label3.SetCaption("药品名：");
    Label5.Move(1320, 960, 3975, 255);
    Label5.SetFontSize(10.5);
    Label5.SetCaption("");
    Label5.SetForeColor(kNoteRed);
    Label4.Move(5520, 960, 1500, 255);
    Label4.SetCaption("处方药品：");
    for (forms::Label* label : {&Label3, &Label4}) {
        label->SetFontSize(10.5);
    }
    Text2.SetFontSize(12);
    Text2.SetText("");
    Text2.Move(240, 1320, 4215, 375);
    Picture3.Move(4560, 1320, 735, 375);
    List1.Move(240, 1800, 5055, 1080);
    List1.Clear();
    List2.Move(5520, 1320, 3480, 1560);
    List2.Clear();
    struct Button {
        forms::PictureBox& face;
        forms::Label& caption;
        int top;
        const char* text;
    };
    // Both buttons get the same layout, differing only in top and text. The caption's Move is
    // taken relative to its own face, the parent given to each Label.
    for (const Button& button :
         {Button{Picture4, Label12, 1320, "移除"}, Button{Picture5, Label13, 1800, "清空"}}) {
        button.face.Move(9120, button.top, 735, 375);
        button.face.SetBackColor(forms::kSysButtonFace);
        button.face.SetPointer(forms::MousePointer::Link);
        button.caption.Move(120, 60, 480, 240);
        button.caption.SetFontSize(12);
        button.caption.SetCaption(button.text);
        button.caption.SetForeColor(shell::kLinkColor);
    }
    PlacePage(3000);
}

void Form4::Load() {
    drugs_.clear();
    SecondaryWindow::Load();
    for (forms::PictureBox* face : {&Picture4, &Picture5}) {
        face->SetBackColor(shell::kBannerBlue);
    }
}

void Form4::BindOwnHandlers() {
    Text2.Change = [this] { Text2_Change(); };
    Text2.KeyDown = [this](int& keyCode) { Text2_KeyDown(keyCode); };
    List1.DblClick = [this] { List1_DblClick(); };
    List1.KeyDown = [this](int& keyCode) { List1_KeyDown(keyCode); };
    List2.KeyDown = [this](int& keyCode) { List2_KeyDown(keyCode); };
    Picture4.Click = [this] { RemoveChosen(); };
    Label12.Click = [this] { RemoveChosen(); };
    Picture5.Click = [this] { RemoveAll(); };
    Label13.Click = [this] { RemoveAll(); };
    // The buttons light up under the pointer as the search button does, and go back to rest
    // over the background.
    for (forms::PictureBox* face : {&Picture4, &Picture5}) {
        // Each handler captures its own face, so only the button under the pointer lights up.
        face->MouseMove = [face] { face->SetBackColor(shell::kHoverBlue); };
    }
    // The earlier window-level handler is captured by value and raised first, then both buttons
    // return to rest.
    MouseMove = [this, before = MouseMove] {
        forms::Raise(before);
        Picture4.SetBackColor(shell::kBannerBlue);
        Picture5.SetBackColor(shell::kBannerBlue);
    };
}

void Form4::Text2_Change() {
    List1.Clear();
    Label5.SetCaption("");
    const std::string typed = Trimmed(Text2.Text());
    if (typed.empty()) {
        return;
    }
    // Generic names that begin with the text or whose pinyin initials do, each name once.
    const std::string t = store::SqlValue(typed);
    store::Recordset& rs =
        Store().Query().Run(Store().Databases().DrugConnection,
                            "select distinct name from q_medicine where name like '" + t +
                                "%' or pinyin_short_name like '" + t + "%' order by name limit " +
                                std::to_string(kMostSuggestions));
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        List1.AddItem(rs.Field("name"));
    }
    rs.Close();
}

void Form4::Search() {
    // A suggestion chosen after typing is what the user means, and so is the only one; a text
    // typed is a drug only when it is a drug's whole name, never the initials it was found by.
    const std::string typed = Trimmed(Text2.Text());
    // The cases are tried in order. A chosen suggestion wins; otherwise, when only one suggestion
    // is listed, that one is added even if the text was pinyin initials.
    if (List1.ListIndex() >= 0) {
        Add(List1.Text());
    } else if (typed.empty()) {
        // Nothing joins the list, but the page is refreshed and the last drug is chosen.
        Add("");
    } else if (List1.ListCount() == 1) {
        Add(List1.List(0));
    } else if (const std::optional<std::string> name = DrugNamed(typed)) {
        Add(*name);
    } else {
        Label5.SetCaption(kNoSuchDrug);
    }
}

std::optional<std::string> Form4::DrugNamed(const std::string& typed) {
    // Names are the same when they differ at most in the case of Latin letters.
    store::Recordset& rs =
        Store().Query().Run(Store().Databases().DrugConnection,
                            "select name from q_medicine where name = '" + store::SqlValue(typed) +
                                "' collate nocase order by rowid limit 1");
    std::optional<std::string> name;
    if (!rs.EndOfSet()) {
        name = rs.Field("name");
    }
    rs.Close();
    return name;
}

void Form4::Text2_KeyDown(int& keyCode) {
    if (keyCode == forms::kKeyEnter) {
        Search();
    } else if (keyCode == forms::kKeyDown && List1.ListCount() > 0) {
        // Down reaches the suggestions, as in the main window's search entry.
        if (List1.ListIndex() < 0) {
            // Picks the first suggestion only when none is chosen, so a choice made earlier is
            // kept.
            List1.SetListIndex(0);
        }
        SetFocus(List1);
    }
}

void Form4::List1_KeyDown(int& keyCode) {
    if (keyCode == forms::kKeyEnter) {
        List1_DblClick();
    } else if (keyCode == forms::kKeyUp && List1.ListIndex() == 0) {
        SetFocus(Text2);
    }
}

void Form4::List1_DblClick() {
    if (List1.ListIndex() >= 0) {
        Add(List1.Text());
    }
}

void Form4::List2_KeyDown(int& keyCode) {
    if (keyCode == forms::kKeyDelete) {
        RemoveChosen();
    }
}

void Form4::Add(const std::string& name) {
    Label5.SetCaption("");
    // chosen starts at the index a newly pushed name will get; for a duplicate it becomes the
    // existing row. For example, with {A,B}, adding C chooses row 2 and adding A chooses row 0.
    int chosen = static_cast<int>(drugs_.size());
    if (!name.empty()) {
        const auto listed = std::find(drugs_.begin(), drugs_.end(), name);
        if (listed == drugs_.end()) {
            drugs_.push_back(name);
        } else {
            chosen = static_cast<int>(listed - drugs_.begin());
        }
        // The entry is cleared only when a name was given.
        Text2.SetText("");
    }
    // The min keeps an empty name on an empty list at -1: min(0, -1) means nothing is chosen.
    Refresh(std::min(chosen, static_cast<int>(drugs_.size()) - 1));
}

void Form4::RemoveChosen() {
    const int row = List2.ListIndex();
    if (row < 0 || row >= static_cast<int>(drugs_.size())) {
        return;
    }
    drugs_.erase(drugs_.begin() + row);
    // The row after the removed one takes its place. Removing row 2 of 3 leaves 2 drugs and
    // chooses min(2, 1) = 1.
    Refresh(std::min(row, static_cast<int>(drugs_.size()) - 1));
}

void Form4::RemoveAll() {
    drugs_.clear();
    // -1 leaves List2 with no row chosen.
    Refresh(-1);
}

void Form4::Refresh(int chosen) {
    List2.Clear();
    for (const std::string& drug : drugs_) {
        List2.AddItem(drug);
    }
    if (chosen >= 0) {
        List2.SetListIndex(chosen);
    }
    // Rebuilt after every change to drugs_. An empty list gets the no-drug page from check_.
    ShowHtmlPage(check_.Page(drugs_));
}

}  // namespace zemorix::prescription
