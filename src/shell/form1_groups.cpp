/*
 * Gathers the main window's controls into fixed arrays so callers can loop over them by index, and
 * switches the window into a module. The const accessors call the non-const ones through
 * const_cast, so each grouping is written once. EnterModule writes the module number into Text12,
 * sets captions and visibility from a ModuleView, lays the content out beside the browsing column,
 * then shows that column.
 */
#include <string>

#include "shell/form1.h"

namespace zemorix::shell {

std::array<Form1::InsertTab, 4> Form1::InsertTabs() {
    return {InsertTab{Picture4, Label12}, InsertTab{Picture5, Label13},
            InsertTab{Picture6, Label14}, InsertTab{Picture7, Label15}};
}

std::array<const PictureBox*, 4> Form1::InsertTabPictures() const {
    // The const_cast only reuses InsertTabs; the pictures are read, not changed.
    const auto tabs = const_cast<Form1*>(this)->InsertTabs();
    return {&tabs[0].picture, &tabs[1].picture, &tabs[2].picture, &tabs[3].picture};
}

std::array<Form1::ResultTab, 3> Form1::ResultTabs() {
    return {ResultTab{Option1, List2}, ResultTab{Option2, List3}, ResultTab{Option3, List5}};
}

std::array<Form1::ConstResultTab, 3> Form1::ResultTabs() const {
    const auto tabs = const_cast<Form1*>(this)->ResultTabs();
    return {ConstResultTab{tabs[0].tab, tabs[0].list}, ConstResultTab{tabs[1].tab, tabs[1].list},
            ConstResultTab{tabs[2].tab, tabs[2].list}};
}

void Form1::SetInsertTabsVisible(bool visible) {
    for (const InsertTab& tab : InsertTabs()) {
        tab.picture.SetVisible(visible);
    }
}

void Form1::SetResultTabsVisible(bool visible) {
    for (const ResultTab& tab : ResultTabs()) {
        tab.tab.SetVisible(visible);
    }
}

std::array<Label*, 6> Form1::NavigationEntries() {
    return {&Label1, &Label3, &Label7, &Label4, &Label5, &Label6};
}

std::array<Label*, 2> Form1::RecordTitles() {
    return {&Label10, &Label2};
}

Label* Form1::ModuleEntry(int module) {
    // Every number outside the four modules gets nullptr, kSearchView (0) included.
    if (module < kDiseaseModule || module > kInformationModule) {
        return nullptr;
    }
    // Modules map to the first four links: kSymptomModule (3) gives index 2, Label7.
    return NavigationEntries()[static_cast<size_t>(module - kDiseaseModule)];
}

void Form1::EnterModule(const ModuleView& view) {
    Text12.SetText(std::to_string(view.module));
    Combo1.Clear();
    Text11.SetVisible(true);

    Label8.SetCaption(view.choiceCaption);
    Label9.SetCaption(view.listCaption);
    // ModuleEntry is used without a null check, so view.module must be one of the four modules.
    ModuleEntry(view.module)->SetForeColor(forms::kSysHighlightText);

    Label2.SetVisible(view.titleAndToggle);
    Picture8.SetVisible(view.titleAndToggle);

    WidenForModule();

    SwitchOffRelatedTerms();

    List1.SetVisible(false);
    List3.SetVisible(true);
    List5.SetVisible(true);
    List2.SetVisible(true);
    SetResultTabsVisible(view.resultTabs);
    Label10.SetVisible(view.recordTitle);
    SetInsertTabsVisible(view.insertTabs);
    // The record's title takes the place of the result tabs when they are hidden.
    if (!view.resultTabs) {
        // Fixed position in twips when the result tabs are hidden.
        Label10.SetLeft(120);
        Label10.SetTop(1440);
    }

    LayOutBesideBrowsingColumn(view.pageTop);
    if (view.placeToggle) {
        // Reads the web view's width, so it comes after the layout call. With a width of 6000 and
        // a button 1200 wide, the left is 4920.
        Picture8.SetLeft(WebBrowser1.Width() + 120 - Picture8.Width());
    }

    ShowBrowsingColumn();
}

}  // namespace zemorix::shell
