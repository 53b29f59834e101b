/*
 * Records where the user is in the main window into a Place and brings it back later. The Take
 * functions only read the selection state of Form1's controls. The Replay functions replay it as
 * user actions: focus, selections and clicks, in the order a user would make them. Rows are
 * matched first by index and then by their text, so a row that has moved is still found. A step
 * whose row or tab is gone makes the replay return false.
 */
#include "shell/form1_places.h"

#include "shell/form1.h"
#include "shell/palette.h"
#include "shell/view_all_captions.h"

namespace zemorix::shell {
namespace {

// Returns an empty string when no row is chosen (-1) or the index is past the list's end.
std::string RowText(const forms::ListBox& list) {
    const int row = list.ListIndex();
    return row >= 0 && row < list.ListCount() ? list.List(row) : std::string();
}

// The row of `list` that holds `text`: `row` when it still does, else the first that does.
int RowOf(const forms::ListBox& list, int row, const std::string& text) {
    // The stored index is kept only if its row still holds the same text.
    if (row >= 0 && row < list.ListCount() && list.List(row) == text) {
        return row;
    }
    for (int i = 0; i < list.ListCount(); ++i) {
        if (list.List(i) == text) {
            return i;
        }
    }
    // -1 means the text is gone; the replay functions treat it as failure.
    return -1;
}

// The user clicks row `row` of `list`: the list takes the focus, the row is chosen.
void Choose(forms::ListBox& list, int row) {
    // Focus moves to the list before the row is chosen, as it would with a click.
    list.Owner().SetFocus(list);
    list.UserSelect(row);
}

}  // namespace

int ShownInsertTab(const Form1& f) {
    const auto tabs = f.InsertTabPictures();
    for (size_t i = 0; i < tabs.size(); ++i) {
        // A tab counts as on show only if it is both visible and lit in kHoverBlue.
        if (tabs[i]->Visible() && tabs[i]->BackColor() == kHoverBlue) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ChooseInsertTab(Form1& f, int tab) {
    // -1 (no insert tab recorded) and the tab already on show both do nothing.
    if (tab < 0 || tab > 3 || ShownInsertTab(f) == tab) {
        return;
    }
    forms::PictureBox& picture = f.InsertTabs()[static_cast<size_t>(tab)].picture;
    if (picture.Visible()) {
        picture.UserClick();
    }
}

bool TakeBrowsing(const Form1& f, Place& place) {
    place.choice = f.Combo1.ListIndex();
    place.choiceText = RowText(f.Combo1);
    place.itemRow = f.List6.ListIndex();
    place.item = RowText(f.List6);
    // The place is filled either way. For example, with Combo1 on row 2 and no List6 row (-1),
    // this returns false.
    return place.choice >= 0 && place.itemRow >= 0;
}

bool ReplayBrowsing(Form1& f, const Place& place) {
    forms::Label* entry = f.ModuleEntry(place.module);
    if (entry == nullptr) {
        return false;
    }
    entry->UserClick();
    // Without a stored text, the bare index is used while it is still in range.
    const int choice = place.choiceText.empty()
                           ? (place.choice < f.Combo1.ListCount() ? place.choice : -1)
                           : RowOf(f.Combo1, place.choice, place.choiceText);
    if (choice < 0) {
        return false;
    }
    // Nothing is chosen when the combo already shows the row, so its selection is not sent again.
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
    return true;
}

void TakeSearch(const Form1& f, Place& place) {
    place.key = f.Text10.Text();
    const auto tabs = f.ResultTabs();
    // There is no break, so the last chosen tab wins. resultTab is 1-based and keeps its previous
    // value when no tab is chosen.
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i].tab.Value()) {
            place.resultTab = static_cast<int>(i) + 1;
            place.resultRow = tabs[i].list.ListIndex();
            place.result = RowText(tabs[i].list);
        }
    }
    place.fullPage = f.Picture8.Visible() && f.Label16.Caption() == kBackToSummary;
    // Only the second result tab records an insert tab.
    if (place.fullPage && place.resultTab == 2) {
        place.insertTab = ShownInsertTab(f);
    }
}

bool ReplayResults(Form1& f, const Place& place) {
    // An unset or out-of-range resultTab skips the tab and row but still restores the page mode.
    if (place.resultTab >= 1 && place.resultTab <= 3) {
        const Form1::ResultTab chosen = f.ResultTabs()[static_cast<size_t>(place.resultTab - 1)];
        forms::OptionButton& tab = chosen.tab;
        // The click happens only when it would change the tab and the tab can take it.
        if (!tab.Value() && tab.Visible() && tab.Enabled()) {
            tab.UserClick();
        }
        forms::ListBox& list = chosen.list;
        const int row = RowOf(list, place.resultRow, place.result);
        // A recorded row that can no longer be reached fails. An empty recorded result with no row
        // passes.
        if (!place.result.empty() && (!tab.Value() || row < 0)) {
            return false;
        }
        if (tab.Value() && row >= 0 && row != list.ListIndex()) {
            Choose(list, row);
        }
    }
    const bool full = f.Label16.Caption() == kBackToSummary;
    // One click toggles between summary and full page, so it is sent only when the two differ.
    if (f.Picture8.Visible() && place.fullPage != full) {
        f.Picture8.UserClick();
    }
    if (place.fullPage) {
        ChooseInsertTab(f, place.insertTab);
    }
    return true;
}

bool HasText(const std::string& text) {
    // Only ' ' counts as blank: "   " and "" give false, and a tab character gives true.
    return text.find_first_not_of(' ') != std::string::npos;
}

}  // namespace zemorix::shell
