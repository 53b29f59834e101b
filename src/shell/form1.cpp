/*
 * Builds and drives the main window. The constructor lays out every control at its design position
 * and binds the handlers. Load, which runs later, opens the databases through the supplied opener,
 * sets the narrow search layout and moves the tabs and lists into place. Text12 carries the module
 * number that the layout helpers and the Combo1 and List6 click dispatch read. The module-entry
 * helpers widen the window and size and reveal the browsing column. Unload closes any visible
 * secondary windows before hiding this one.
 */
#include "shell/form1.h"

#include <cctype>

#include "shell/shared_texts.h"
#include "shell/view_all_captions.h"
#include "shell/web_view_presenter.h"

namespace zemorix::shell {
namespace {

constexpr double kLargeFont = 12;
constexpr double kSmallFont = 10.5;
constexpr double kDefaultFont = 9;

// Design-time state of one control.
void Design(forms::Control& control, int left, int top, int width, int height, bool visible,
            double fontSize = kDefaultFont) {
    control.Move(left, top, width, height);
    control.SetVisible(visible);
    control.SetFontSize(fontSize);
}

// The width a caption needs at `points`, in twips, in a Song face: one em for a character of
// three or more UTF-8 bytes (CJK, full-width), at most 0.6 em for any other.
int CaptionWidth(const std::string& caption, double points) {
    // A point is 20 twips, so at 10.5 pt an em is 210 twips, and "A技" measures 126 + 210 = 336.
    const double em = points * 20;
    double width = 0;
    for (size_t at = 0; at < caption.size();) {
        const auto lead = static_cast<unsigned char>(caption[at]);
        // The lead byte gives the sequence length. A continuation byte met as a lead (0x80–0xBF)
        // counts as a two-byte lead, so the walk still advances.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        width += length >= 3 ? em : 0.6 * em;
        at += length;
    }
    // Adding 0.5 before truncation rounds the non-negative width to the nearest twip.
    return static_cast<int>(width + 0.5);
}

void SetCaptionAndTip(forms::Control& control, const char* caption, const char* toolTip = "") {
    control.SetCaption(caption);
    control.SetToolTipText(toolTip);
}

}  // namespace

Form1::Form1(forms::Desktop& desktop, DatabaseOpener openDatabases)
    : forms::Window("Form1", desktop), openDatabases_(std::move(openDatabases)) {
    // Only the caption, layout and handlers are set here. The databases stay unopened until Load,
    // so Databases() may be used only after Load.
    SetCaption(kMainWindowTitle);
    SetUpControls();
    BindHandlers();
}

void Form1::SetUpControls() {
    Design(Picture1, 0, 0, 12255, 825, true);
    // The banner picture sits flush with the right end of Picture1, which is 12255 wide, its 315 ×
    // 55 pixels converted to twips.
    Design(Image1, 12255 - 315 * forms::kTwipsPerPixel, 0, 315 * forms::kTwipsPerPixel,
           55 * forms::kTwipsPerPixel, true);
    Image1.Picture = "banner";
    struct Nav {
        int left;
        int top;
        const char* caption;
        const char* toolTip;
    };
    constexpr Nav kNavigation[] = {
        {240, 270, "疾病", "临床疾病诊断大全"}, {936, 270, "药品", "药品说明书大全"},
        {1632, 277, "症状", "症状查询及用药"},  {2328, 270, "信息", "用药指导信息"},
        {3024, 270, "禁忌", "药品禁忌查询"},    {3720, 270, "配伍", "药品配伍查询"}};
    // kNavigation pairs with NavigationEntries by index, six each, so both must keep the same
    // order and count.
    for (size_t i = 0; i < NavigationEntries().size(); ++i) {
        Label& label = *NavigationEntries()[i];
        const Nav& nav = kNavigation[i];
        Design(label, nav.left, nav.top, 480, 240, true, kLargeFont);
        label.SetPointer(forms::MousePointer::Link);
        SetCaptionAndTip(label, nav.caption, nav.toolTip);
        label.SetForeColor(forms::kSysHighlightText);
    }
    // The banner's state slots stand side by side at its right end.
    int slotLeft = 7200;
    for (TextBox* slot :
         {&Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8, &Text9, &Text10}) {
        // The nine slots start at 7200 and step 495 apart, the last one ending at 11655.
        Design(*slot, slotLeft, 0, 495, 270, false);
        slotLeft += 495;
    }

    Design(Text1, 120, 960, 5055, 375, true, kLargeFont);
    Design(Text11, 120, 960, 5055, 375, true, kLargeFont);
    Text11.SetText(kSearchPrompt);
    Text1.Prompt = &Text11;
    Design(Picture3, 5280, 960, 735, 375, true);
    Design(Label11, 120, 60, 480, 240, true, kLargeFont);
    SetCaptionAndTip(Label11, "搜索");
    Design(List1, 120, 1800, 5895, 1710, true, kLargeFont);
    // The suggestions and the article titles drop down over everything else of the window;
    // outside the information module an empty list covers nothing.
    List1.BringToFront();
    List1.SetDropsDown(true);
    constexpr int kResultTabLefts[] = {120, 2085, 4050};
    // There is one left per result tab. Each tab is 1965 wide, so each starts where the previous
    // one ends: 120 + 1965 = 2085.
    for (size_t i = 0; i < ResultTabs().size(); ++i) {
        OptionButton& option = ResultTabs()[i].tab;
        Design(option, kResultTabLefts[i], 1440, 1965, 255, true, kSmallFont);
        SetCaptionAndTip(option, kResultTabCaptions[i]);
        option.SetBackColor(forms::kWhite);
    }
    Design(Check1, 11520, 1440, 1575, 255, false, kSmallFont);
    SetCaptionAndTip(Check1, "显示相关查询");
    Check1.SetBackColor(forms::kWhite);
    Design(List2, 120, 3840, 615, 300, false, kLargeFont);
    Design(List3, 120, 3840, 615, 300, false, kLargeFont);
    Design(List4, 120, 3840, 615, 300, false, kLargeFont);
    Design(List5, 120, 3840, 495, 300, false, kLargeFont);
    Design(Label2, 120, 4340, 1050, 210, true, kSmallFont);
    SetCaptionAndTip(Label2, "相关概述：");
    Label2.SetBackColor(forms::kWhite);
    Design(Picture8, 5040, 4320, 975, 285, true);
    Picture8.SetBackColor(forms::kWhite);
    Design(Label16, 120, 45, 720, 180, true);
    SetCaptionAndTip(Label16, kViewAll);
    Label16.SetForeColor(forms::kSysButtonText);
    Design(Label10, 6360, 1080, 105, 210, false, kSmallFont);
    Label10.SetBackColor(forms::kWhite);

    struct DrugTab {
        int left;
        int top;
        int width;
        int labelWidth;
    };
    constexpr DrugTab kDrugTabs[] = {{4440, 7920, 975, 840},
                                     {2880, 8400, 1815, 1680},
                                     {1320, 7920, 1620, 1470},
                                     {1680, 8400, 975, 840}};
    for (size_t i = 0; i < InsertTabs().size(); ++i) {
        const InsertTab tab = InsertTabs()[i];
        // These are design positions by tab index. Load later moves the pictures into one row, so
        // only the widths and label widths last.
        Design(tab.picture, kDrugTabs[i].left, kDrugTabs[i].top, kDrugTabs[i].width, 325, false);
        Design(tab.label, 60, 40, kDrugTabs[i].labelWidth, 210, true, kSmallFont);
        SetCaptionAndTip(tab.label, kInsertTabCaptions[i]);
    }
    Design(WebBrowser1, 120, 4680, 5895, 2535, true);
    for (PictureBox* button : {&Picture3, &Picture8}) {
        button->SetPointer(forms::MousePointer::Link);
    }
    for (const InsertTab& tab : InsertTabs()) {
        tab.picture.SetPointer(forms::MousePointer::Link);
    }

    Design(Combo1, 6240, 1800, 3615, 360, false, kLargeFont);
    Design(Label8, 6240, 1440, 1260, 210, false, kSmallFont);
    SetCaptionAndTip(Label8, "选择症状部位");
    Label8.SetBackColor(forms::kWhite);
    Design(Label9, 6240, 2280, 840, 210, false, kSmallFont);
    SetCaptionAndTip(Label9, "症状列表");
    Label9.SetBackColor(forms::kWhite);
    Design(List6, 6240, 2640, 3615, 6060, false, kLargeFont);
    Design(List7, 5640, 0, 495, 240, false);
    Design(ListView1, 10560, 1800, 3615, 7215, false, kLargeFont);
    ListView1.Heading = "相关查询";
    ListView1.SetToolTipText("双击查询");
    Design(Text12, 6240, 0, 375, 270, false);
    // The window opens on the search view, and Load writes the same number again.
    Text12.SetText(std::to_string(kSearchView));
    int slot = 0;
    for (TextBox* box : {&Text13, &Text14, &Text15, &Text16, &Text17, &Text18, &Text19}) {
        // Even slots sit at left 5640 with width 375, odd slots at left 5760 with width 495.
        Design(*box, 5640 + (slot % 2) * 120, 0, 375 + (slot % 2) * 120, 270, false);
        ++slot;
    }

    Design(Picture2, 0, 7320, 6135, 375, true);
    // The contact line is as wide as its text, so that the bar never cuts it.
    const char* const contact = "技术支持：Zemorix 开发组  support@zemorix.example";
    Design(Label17, 2880, 80, CaptionWidth(contact, kSmallFont), 210, false, kSmallFont);
    SetCaptionAndTip(Label17, contact);
    Label17.SetForeColor(forms::kWhite);
}

void Form1::BindHandlers() {
    ResizeEvent = [this] { Form_Resize(); };
    Combo1.Click = [this] { Combo1_Click(); };
    List6.Click = [this] { List6_Click(); };
    WebBrowser1.GotFocus = [this] { WebBrowser1_GotFocus(); };
    AttachDocument(WebBrowser1, M_Dom);
    BindNavigation();
}

void Form1::Load() {
    // If the opener throws store::StartupError, the error leaves Load before databases_ is
    // assigned.
    databases_ = openDatabases_();
    // Which edition of the content is open: in the title bar beside the caption, and for the
    // user who hovers over the banner picture.
    const std::string version = "数据版本：" + databases_->DataVersion();
    Image1.SetToolTipText(version);
    SetTitleNote(version);
    SampleData = databases_->IsSampleData();

    const int width = 6240;
    const int height = 8205;
    // 6240 × 8205 is below kWideLayoutThreshold, so the window opens in its narrow search layout
    // and the first WidenForModule call widens it.
    Resize(width, height);
    CenterOnScreen();

    for (PictureBox* picture : {&Picture1, &Picture2, &Picture3}) {
        picture->SetBackColor(kBannerBlue);
    }
    Label11.SetForeColor(forms::kSysHighlightText);
    for (const InsertTab& tab : InsertTabs()) {
        tab.picture.SetBackColor(kBannerBlue);
        tab.label.SetForeColor(forms::kSysHighlightText);
    }

    // The drug tabs in one row at top 1440, 120 twips apart.
    const int tabTop = 1440;
    int left = 120;
    for (const InsertTab& tab : InsertTabs()) {
        tab.picture.SetLeft(left);
        tab.picture.SetTop(tabTop);
        // With picture widths 975, 1815, 1620 and 975, the tabs land at lefts 120, 1215, 3150 and
        // 4890. The last one ends at 5865, inside the 6240 width.
        left += tab.picture.Width() + 120;
    }

    List1.SetTop(1440);
    for (ListBox* list : {&List1, &List2, &List3, &List5}) {
        list->SetLeft(120);
    }
    for (ListBox* list : {&List2, &List3, &List5}) {
        list->SetTop(1800);
        // The lists stop 60 twips above the title line, which with the design positions gives 4340
        // − 60 − 1800 = 2480.
        list->SetHeight(Label2.Top() - 60 - list->Top());
        list->SetWidth(List1.Width());
    }

    // The hint lies exactly over the search entry.
    Text11.SetTop(Text1.Top());
    Text11.SetLeft(Text1.Left());
    Text11.SetHeight(Text1.Height());
    Text11.SetWidth(Text1.Width());

    Text12.SetText(std::to_string(kSearchView));
    WebBrowser1.NavigateBlank();
    SetVisible(true);
}

void Form1::Activate() {
    SetFocus(Text1);
}

void Form1::Unload() {
    // The secondary windows close with the main window.
    for (forms::Window* window : secondaries_) {
        if (window->Visible()) {
            window->Unload();
        }
    }
    SetVisible(false);
}

void Form1::ShowHtmlPage(WebView& view, const std::string& page) {
    shell::ShowHtmlPage(view, page);
}

void Form1::WidenForModule() {
    // 12136 is past the threshold, so a widened window is not resized here again. A window the
    // user shrinks below 12135 is widened on the next module entry.
    if (Width() < kWideLayoutThreshold) {
        Resize(12136, 9810);
        CenterOnScreen();
    }
}

void Form1::SwitchOffRelatedTerms() {
    if (Check1.Value() == 1) {
        Check1.SetValue(0);
        ListView1.SetVisible(false);
    }
    Check1.SetVisible(false);
}

void Form1::LayOutBesideBrowsingColumn(int pageTop) {
    // With List6 at its design width of 3615 and a ScaleWidth of 12000, the content width is 12000
    // − 3615 − 360 = 8025.
    const int contentWidth = ScaleWidth() - List6.Width() - 360;
    for (forms::Control* wide :
         {static_cast<forms::Control*>(&List2), static_cast<forms::Control*>(&List3),
          static_cast<forms::Control*>(&List5), static_cast<forms::Control*>(&WebBrowser1)}) {
        wide->SetWidth(contentWidth);
    }
    // List6 must be sized before the page, because the page height is taken from List6's bottom.
    // The page therefore ends level with the column, at ScaleHeight − 475.
    List6.SetHeight(ScaleHeight() - List6.Top() - 475);
    WebBrowser1.SetTop(pageTop);
    WebBrowser1.SetHeight(List6.Top() + List6.Height() - pageTop);
}

void Form1::ShowBrowsingColumn() {
    for (forms::Control* column :
         {static_cast<forms::Control*>(&Combo1), static_cast<forms::Control*>(&List6),
          static_cast<forms::Control*>(&Label8), static_cast<forms::Control*>(&Label9)}) {
        column->SetVisible(true);
    }
    Label8.SetTop(1440);
    Label9.SetTop(2280);
    Combo1.SetTop(List2.Top());
    // Combo1's left reads List2's current width. Called after LayOutBesideBrowsingColumn, this
    // puts the column 120 twips right of the widened lists.
    Combo1.SetLeft(List2.Left() + List2.Width() + 120);
    Label8.SetLeft(Combo1.Left());
    Label9.SetLeft(Combo1.Left());
    List6.SetLeft(Combo1.Left());
}

int Form1::ModuleNumber() const {
    // Leading blanks skipped, then the leading digits; anything else reads as 0. A number too
    // large for any module stops growing instead of overflowing: it is no module all the same.
    constexpr int kBeyondEveryModule = 1000;
    const std::string& text = Text12.Text();
    // All-blank or empty text yields npos, which fails the loop test at once and gives 0.
    size_t at = text.find_first_not_of(' ');
    int value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at) {
        // Digits past the cap are still consumed but no longer added, so "123456" gives 1234 and "
        // 7x" gives 7.
        if (value < kBeyondEveryModule) {
            value = value * 10 + (text[at] - '0');
        }
    }
    return value;
}

void Form1::Combo1_Click() {
    // Run receives a callable rather than a number, so Text12 is read only when Run calls it.
    Combo1Branches.Run([this] { return ModuleNumber(); });
}

void Form1::List6_Click() {
    List6Branches.Run([this] { return ModuleNumber(); });
}

void Form1::WebBrowser1_GotFocus() {
    // As soon as the page gets focus, focus moves to the search button, and then ClearIfOurs runs
    // on the surroundings' clipboard.
    SetFocus(Picture3);
    Surroundings().clipboard->ClearIfOurs();
}

}  // namespace zemorix::shell
