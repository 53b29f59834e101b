#include "search/result_tabs.h"

#include "search/search_text.h"
#include "shell/form1.h"

namespace zemorix::search {

void ResultTabs::Bind() {
    shell::Form1& f = form_;
    f.Option1.Click = [this] { Option1_Click(); };
    f.Option2.Click = [this] { Option2_Click(); };
    f.Option3.Click = [this] { Option3_Click(); };
    f.Check1.Click = [this] { Check1_Click(); };
    f.Text2.Change = [this] { Text2_Change(); };
}

// The disease tab re-opens whichever disease is selected in its list.
void ResultTabs::Option1_Click() {
    shell::Form1& f = form_;
    f.List2.SetVisible(true);
    f.List3.SetVisible(false);
    f.List5.SetVisible(false);
    forms::Raise(f.List2.Click);
}

// The drug and article tabs always return to the first entry of their list. Selecting it
// runs the list's Click when the index changes, and the tab runs it once more: the page
// shown is the same.
void ResultTabs::Option2_Click() {
    shell::Form1& f = form_;
    f.List3.SetVisible(true);
    f.List2.SetVisible(false);
    f.List5.SetVisible(false);
    if (f.List3.ListCount() > 0) {
        f.List3.SetListIndex(0);
        f.List4.SetListIndex(0);
    }
    forms::Raise(f.List3.Click);
}

void ResultTabs::Option3_Click() {
    shell::Form1& f = form_;
    f.List5.SetVisible(true);
    f.List2.SetVisible(false);
    f.List3.SetVisible(false);
    if (f.List5.ListCount() > 0) {
        f.List5.SetListIndex(0);
    }
    forms::Raise(f.List5.Click);
}

void ResultTabs::Check1_Click() {
    shell::Form1& f = form_;
    const int panelWidth = f.ListView1.Width();
    forms::Control* const content[] = {&f.List2, &f.List3, &f.List5, &f.WebBrowser1};
    if (f.Width() >= shell::kWideLayoutThreshold && f.Check1.Value() == 1) {
        f.ListView1.SetVisible(true);
        for (forms::Control* control : content) {
            control->SetWidth(f.ScaleWidth() - panelWidth - 360);
        }
        f.ListView1.SetTop(f.List2.Top());
        f.ListView1.SetLeft(f.List2.Left() + f.List2.Width() + 120);
        f.Check1.SetLeft(f.ScaleWidth() - f.Check1.Width() - 120);
        f.ListView1.SetHeight(f.ScaleHeight() - f.ListView1.Top() - 475);
        f.Picture8.SetLeft(f.WebBrowser1.Width() + 120 - f.Picture8.Width());
        return;
    }
    f.ListView1.SetVisible(false);
    for (forms::Control* control : content) {
        control->SetWidth(f.ScaleWidth() - 240);
    }
    if (f.Picture8.Top() != f.Check1.Top()) {
        f.Picture8.SetLeft(f.WebBrowser1.Width() + 120 - f.Picture8.Width());
    } else {
        // Both in one row: the toggle stands just left of the switch.
        f.Picture8.SetLeft(f.WebBrowser1.Width() + 30 - f.Picture8.Width() - f.Check1.Width());
    }
}

void ResultTabs::Text2_Change() {
    shell::Form1& f = form_;
    f.ListView1.SetEnabled(true);
    f.ListView1.Clear();
    for (std::string& item : RelatedTermItems(f.Text2.Text())) {
        f.ListView1.AddItem(std::move(item));
    }
}

}  // namespace zemorix::search
