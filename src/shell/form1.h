#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/check_box.h"
#include "forms/list_box.h"
#include "forms/list_view.h"
#include "forms/option_button.h"
#include "forms/simple_controls.h"
#include "forms/text_box.h"
#include "forms/web_view.h"
#include "forms/window.h"
#include "shell/module_numbers.h"
#include "shell/palette.h"
#include "shell/shared_branches.h"
#include "shell/shared_store.h"
#include "store/medical_databases.h"
#include "store/shared_query.h"

namespace zemorix::shell {

using forms::CheckBox;
using forms::Image;
using forms::Label;
using forms::ListBox;
using forms::ListView;
using forms::OptionButton;
using forms::PictureBox;
using forms::TextBox;
using forms::WebView;

inline constexpr const char* kMainWindowTitle = "Zemorixv2.1(2010)";
// The mark of data that only looks clinical (the sample, generated data): in the banner and on
// every page that leaves the screen.
inline constexpr const char* kSampleDataMark = "示例数据，非真实临床资料";
// Outer width from which the wide layout (module panel, related-terms panel) applies.
inline constexpr int kWideLayoutThreshold = 12135;

// The main window: every control of the program's main screen, the databases and the
// shared query, and the handlers that the modules bind to the controls.
class Form1 : public forms::Window, public SharedStore {
  public:
    // Opens the databases; throws store::StartupError.
    using DatabaseOpener = std::function<std::unique_ptr<store::MedicalDatabases>()>;

    Form1(forms::Desktop& desktop, DatabaseOpener openDatabases);

    // Window events.
    void Load() override;
    void Activate() override;
    void Unload() override;

    void ShowHtmlPage(WebView& view, const std::string& page);
    // Steps that the module entries share, each in its place of the entry.
    // A narrower window is widened to 12136 x 9810 twips and centred.
    void WidenForModule();
    // The related-terms panel off: Check1 unticked (its click runs) and ListView1 hidden when
    // it was ticked; Check1 hidden in any case.
    void SwitchOffRelatedTerms();
    // The lists and the page beside the browsing column: as wide as List6 leaves them, List6
    // down to the bottom bar, the page from `pageTop` to where List6 ends.
    void LayOutBesideBrowsingColumn(int pageTop);
    // The browsing column shown: Combo1, List6 and their captions, right of the content.
    void ShowBrowsingColumn();
    // Text12 read as a number, as the shared handlers read the module number (a `Module`, or
    // any other number a user typed there).
    int ModuleNumber() const;

    // The window's control groups, named here once: every other place asks for them.
    // The package-insert tabs, left to right: the picture, its caption label, the caption.
    static constexpr std::array<const char*, 4> kInsertTabCaptions = {
        "基本信息", "适应症与用法用药", "禁忌与注意事项", "常见问题"};
    struct InsertTab {
        PictureBox& picture;
        Label& label;
    };
    std::array<InsertTab, 4> InsertTabs();
    std::array<const PictureBox*, 4> InsertTabPictures() const;
    // The result tabs of the search and the list each shows: diseases, drugs, articles.
    struct ResultTab {
        OptionButton& tab;
        ListBox& list;
    };
    std::array<ResultTab, 3> ResultTabs();
    struct ConstResultTab {
        const OptionButton& tab;
        const ListBox& list;
    };
    std::array<ConstResultTab, 3> ResultTabs() const;
    static constexpr std::array<const char*, 3> kResultTabCaptions = {"相关疾病", "相关药品",
                                                                      "相关信息"};
    void SetInsertTabsVisible(bool visible);
    void SetResultTabsVisible(bool visible);
    // The navigation entries, left to right: the three modules with a browsing column, the
    // information module, the two secondary windows.
    std::array<Label*, 6> NavigationEntries();
    // The labels that name the record shown: the module list's (Label10) and the summary's or
    // page's title line (Label2).
    std::array<Label*, 2> RecordTitles();
    // The entry of the module `module` (kDiseaseModule … kInformationModule); nullptr for any
    // other number.
    Label* ModuleEntry(int module);

    // What a module with a browsing column shows when its entry is clicked.
    struct ModuleView {
        Module module;
        // The captions over the module's choice (Combo1) and its list (List6).
        const char* choiceCaption;
        const char* listCaption;
        // The record's title line and the view-all toggle (symptom).
        bool titleAndToggle = false;
        // The result tabs over the lists (symptom).
        bool resultTabs = false;
        // The title of the record opened from the module list (disease).
        bool recordTitle = false;
        // The package-insert tabs (drug).
        bool insertTabs = false;
        // Where the page starts.
        int pageTop = 0;
        // The view-all toggle placed at the page's right edge.
        bool placeToggle = false;
    };
    // The steps every such module's entry takes before it fills its choice: the module number,
    // the choice emptied, the search prompt, the captions, the entry lit, the window widened,
    // the related terms off, the lists and tabs shown or hidden, the layout.
    void EnterModule(const ModuleView& view);

    store::MedicalDatabases& Databases() override { return *databases_; }
    store::SharedQuery& Query() override { return query_; }

    // Opens a secondary window from its navigation label: the window is shown modally, and
    // once it has closed the label is back in the link colour.
    void ShowSecondary(Label& label, forms::Window& window);
    // The secondary windows, in the order they are unloaded with this window.
    void SetSecondaryWindows(std::vector<forms::Window*> windows) {
        secondaries_ = std::move(windows);
    }

    std::string HeaderText;
    // Whether the data open is the sample (or generated) data, set at Load: the banner and the
    // printed pages then carry kSampleDataMark.
    bool SampleData = false;
    // The document of WebBrowser1 whose context-menu event is answered (set on download).
    WebView* M_Dom = nullptr;

    // Banner and navigation.
    PictureBox Picture1{*this, "Picture1"};
    Image Image1{*this, "Image1", &Picture1};
    Label Label1{*this, "Label1", &Picture1};
    Label Label3{*this, "Label3", &Picture1};
    Label Label7{*this, "Label7", &Picture1};
    Label Label4{*this, "Label4", &Picture1};
    Label Label5{*this, "Label5", &Picture1};
    Label Label6{*this, "Label6", &Picture1};
    // State slots in the banner, never shown: the handlers pass values through them, and a
    // slot with a Change handler runs it when its text changes.
    // The related terms of the summary shown (a drug's disease keywords, a disease's related
    // drugs); its Change (search) fills ListView1.
    TextBox Text2{*this, "Text2", &Picture1};
    // The record of the summary: the disease name clicked in List2 (disease), or the drug id
    // of the row clicked in List3 (drug); the view-all toggle opens its full page.
    TextBox Text3{*this, "Text3", &Picture1};
    // The summary page of the record: the overview, or the hint to view all; the drug tabs
    // show it when there is no insert.
    TextBox Text4{*this, "Text4", &Picture1};
    // The id of the disease in the summary, to look up its related drugs (disease).
    TextBox Text5{*this, "Text5", &Picture1};
    // The pure name and the name of the drug opened in full from the search (drug header),
    // copied by the view-all toggle into Text18 and Text19.
    TextBox Text6{*this, "Text6", &Picture1};
    TextBox Text7{*this, "Text7", &Picture1};
    // The insert (manual id) of the drug in the summary (drug List3 click); the toggle falls
    // back to a same-named drug's and copies it into Text17.
    TextBox Text8{*this, "Text8", &Picture1};
    // The name of the drug opened in full from the search (view-all toggle).
    TextBox Text9{*this, "Text9", &Picture1};
    // The keyword being searched; its Change (search) runs the keyword search. The search
    // button, the suggestions and the symptom list write it.
    TextBox Text10{*this, "Text10", &Picture1};
    // Search row.
    // The search entry; its Change (search) fills List1: the suggestions, or the articles in
    // the information module.
    TextBox Text1{*this, "Text1"};
    // The prompt lying over an empty Text1 (search).
    TextBox Text11{*this, "Text11"};
    // The search button with its caption.
    PictureBox Picture3{*this, "Picture3"};
    Label Label11{*this, "Label11", &Picture3};
    // The suggestions while typing (search).
    ListBox List1{*this, "List1"};
    // The result tabs: diseases, drugs, articles (search).
    OptionButton Option1{*this, "Option1", 0};
    OptionButton Option2{*this, "Option2", 0};
    OptionButton Option3{*this, "Option3", 0};
    // The switch of the related-terms panel ListView1.
    CheckBox Check1{*this, "Check1"};
    // The results: diseases (List2), drugs (List3, with their ids in List4 row for row),
    // articles (List5); a click shows the summary.
    ListBox List2{*this, "List2"};
    ListBox List3{*this, "List3"};
    ListBox List4{*this, "List4"};
    ListBox List5{*this, "List5"};
    // The title line of the summary or page: the name of the record shown.
    Label Label2{*this, "Label2"};
    // The view-all toggle; its caption (view_all_captions.h) is its state.
    PictureBox Picture8{*this, "Picture8"};
    Label Label16{*this, "Label16", &Picture8};
    // The title of the record opened from the module list (disease, drug modules).
    Label Label10{*this, "Label10"};
    // Package-insert tabs.
    PictureBox Picture4{*this, "Picture4"};
    Label Label12{*this, "Label12", &Picture4};
    PictureBox Picture5{*this, "Picture5"};
    Label Label13{*this, "Label13", &Picture5};
    PictureBox Picture6{*this, "Picture6"};
    Label Label14{*this, "Label14", &Picture6};
    PictureBox Picture7{*this, "Picture7"};
    Label Label15{*this, "Label15", &Picture7};
    WebView WebBrowser1{*this, "WebBrowser1"};
    // Module panel.
    // The module's choice (department, pinyin initial, body region) over its list; the
    // captions of the two; the Combo1 and List6 clicks branch on the module number.
    ListBox Combo1{*this, "Combo1", forms::ControlKind::ComboBox};
    Label Label8{*this, "Label8"};
    Label Label9{*this, "Label9"};
    ListBox List6{*this, "List6"};
    // The insert ids of List6's drugs, row for row (drug).
    ListBox List7{*this, "List7"};
    // The related-terms panel, filled from Text2; a double click searches the term.
    ListView ListView1{*this, "ListView1"};
    // Hidden slots, as in the banner.
    // The module number (shell::Module): what the window shows; every module entry writes it,
    // the shared handlers and the layout read it.
    TextBox Text12{*this, "Text12"};
    // The body region chosen, as Combo1's row number (symptom).
    TextBox Text13{*this, "Text13"};
    // The id of the department chosen (disease Combo1 click); its Change fills List6.
    TextBox Text14{*this, "Text14"};
    // The disease clicked in List6 (disease), shown in Label10 and as the page.
    TextBox Text15{*this, "Text15"};
    // The pinyin initial chosen (drug Combo1 click); its Change fills List6 and List7.
    TextBox Text16{*this, "Text16"};
    // The insert (manual id) whose tabs are shown: from List7 (drug List6 click), or Text8 (the
    // view-all toggle); the package-insert tabs read it.
    TextBox Text17{*this, "Text17"};
    // The pure name and the name of the drug whose insert is shown (drug header, or copied
    // from Text6 and Text7); the common-questions tab names the drug and looks up its ready
    // answers by them.
    TextBox Text18{*this, "Text18"};
    TextBox Text19{*this, "Text19"};
    // Bottom bar.
    PictureBox Picture2{*this, "Picture2"};
    Label Label17{*this, "Label17", &Picture2};

    // The modules' branches of the Combo1 and List6 clicks, by module number.
    SharedBranches Combo1Branches;
    SharedBranches List6Branches;

  private:
    void SetUpControls();
    void BindHandlers();
    void BindNavigation();
    void Form_Resize();
    // Hover feedback of the navigation bar, the buttons and the bottom bar.
    void NavigationLabel_MouseMove(Label& label);
    void Banner_MouseMove();
    void Form_MouseMove();
    void Picture3_MouseMove();
    void Picture8_MouseMove();
    void Picture2_MouseMove();
    void Combo1_Click();
    void List6_Click();
    void WebBrowser1_GotFocus();

    DatabaseOpener openDatabases_;
    std::unique_ptr<store::MedicalDatabases> databases_;
    store::SharedQuery query_;
    std::vector<forms::Window*> secondaries_;
};

}  // namespace zemorix::shell
