/*
 * Builds and runs the part the two look-up windows share. The constructor binds every handler
 * once. Load calls the virtual Design, so a derived window lays out the shared controls and then
 * its own; Load then recolours the panels, centres the window and loads a blank page. That page's
 * arrival sets M_Dom and turns the context menu down. Derived windows search through
 * WithoutBlanks, PlacePage and ShowHtmlPage.
 */
#include "shell/secondary_window.h"

#include "shell/palette.h"
#include "shell/web_view_presenter.h"
#include "shell/window_drag.h"

namespace zemorix::shell {
namespace {

// Both windows have the same outer size, in twips.
constexpr int kWidth = 10215;
constexpr int kHeight = 7665;

}  // namespace

SecondaryWindow::SecondaryWindow(std::string name, forms::Desktop& desktop,
                                 shell::SharedStore& store, std::string caption, std::string title,
                                 std::string hint)
    : forms::Window(std::move(name), desktop),
      store_(store),
      caption_(std::move(caption)),
      title_(std::move(title)),
      hint_(std::move(hint)) {
    // Only handlers are bound here, because a virtual Design called from this constructor would
    // not reach a derived window's override.
    BindHandlers();
}

void SecondaryWindow::Design() {
    Resize(kWidth, kHeight);
    SetCaption(caption_);

    Picture1.Move(0, 0, ScaleWidth(), 825);
    Picture1.SetBackColor(forms::kSysButtonFace);
    // The banner picture at the banner's right end.
    Image1.Move(ScaleWidth() - 315 * forms::kTwipsPerPixel, 0, 315 * forms::kTwipsPerPixel,
                55 * forms::kTwipsPerPixel);
    Image1.Picture = "banner";
    Label1.Move(240, 150, 4800, 300);
    Label1.SetFontSize(14);
    Label1.SetCaption(title_);
    Label1.SetForeColor(forms::kWhite);
    Label2.Move(240, 510, 4800, 210);
    Label2.SetFontSize(10.5);
    Label2.SetCaption(hint_);
    Label2.SetForeColor(forms::kSysButtonText);

    DesignButton(Picture3, Label11, "搜索");

    Picture2.Move(0, ScaleHeight() - 375, ScaleWidth(), 375);
    Picture2.SetBackColor(forms::kSysButtonFace);
    // The page has no document until the blank page of the load has arrived.
    M_Dom = nullptr;
    WebBrowser1.ContextMenu = nullptr;
}

void SecondaryWindow::BindHandlers() {
    MouseMove = [this] { Form_MouseMove(); };
    Picture3.MouseMove = [this] { Picture3_MouseMove(); };
    Label1.MouseMove = [this] { Title_MouseMove(); };
    Label2.MouseMove = [this] { Title_MouseMove(); };
    Picture1.MouseMove = [this] { Picture1_MouseMove(); };
    Picture3.Click = [this] { Search(); };
    Label11.Click = [this] { Search(); };
    shell::BindWindowDrag(Image1);
    shell::BindWindowDrag(Picture1);
    shell::AttachDocument(WebBrowser1, M_Dom);
}

void SecondaryWindow::Load() {
    Design();
    // Design gave these panels the system button face; the banner blue set after it is what the
    // window shows.
    for (forms::PictureBox* panel : {&Picture1, &Picture2, &Picture3}) {
        panel->SetBackColor(shell::kBannerBlue);
    }
    CenterOnScreen();
    // When this load completes, AttachDocument, bound in the constructor, sets M_Dom and turns the
    // page's context menu down.
    WebBrowser1.NavigateBlank();
}

void SecondaryWindow::Activate() {
    SetFocus(FirstEntry());
}

void SecondaryWindow::Unload() {
    SetVisible(false);
}

std::string SecondaryWindow::WithoutBlanks(const std::string& typed) {
    // Only the ASCII blank is stripped, not tabs or the full-width space: for "  ab " the first is
    // 2 and the last is 3, which gives "ab"; a text of blanks alone gives "".
    const size_t first = typed.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    return typed.substr(first, typed.find_last_not_of(' ') - first + 1);
}

void SecondaryWindow::PlacePage(int top) {
    // The height is the bottom panel's top, less 120, less `top`; Design puts that panel 375 twips
    // high at the form's bottom.
    WebBrowser1.Move(240, top, ScaleWidth() - 480, Picture2.Top() - 120 - top);
}

void SecondaryWindow::DesignButton(forms::PictureBox& panel, forms::Label& caption,
                                   const std::string& text) {
    panel.SetBackColor(forms::kSysButtonFace);
    panel.SetPointer(forms::MousePointer::Link);
    caption.Move(120, 60, 480, 240);
    caption.SetFontSize(12);
    caption.SetCaption(text);
    caption.SetForeColor(shell::kLinkColor);
}

void SecondaryWindow::ShowHtmlPage(const std::string& page) {
    shell::ShowHtmlPage(WebBrowser1, page);
}

void SecondaryWindow::Form_MouseMove() {
    // Moving over the form's background takes the hover colour off the search button.
    Picture3.SetBackColor(shell::kBannerBlue);
    Surroundings().clipboard->ClearIfOurs();
}

void SecondaryWindow::Picture3_MouseMove() {
    Picture3.SetBackColor(shell::kHoverBlue);
    Label11.SetForeColor(shell::kLinkColor);
}

void SecondaryWindow::Title_MouseMove() {
    Label2.SetForeColor(forms::kWhite);
}

void SecondaryWindow::Picture1_MouseMove() {
    Label2.SetForeColor(forms::kSysButtonText);
}

}  // namespace zemorix::shell
