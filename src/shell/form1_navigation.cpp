// The navigation bar of the main window: the links' hover feedback and its reset, the search
// and view-all buttons' hover colours, the bottom bar's contact line, the secondary windows
// opened from the bar, and moving the window by its banner.
#include "shell/form1.h"
#include "shell/window_drag.h"

namespace zemorix::shell {

void Form1::BindNavigation() {
    for (Label* label : NavigationEntries()) {
        label->MouseMove = [this, label] { NavigationLabel_MouseMove(*label); };
    }
    Picture1.MouseMove = [this] { Banner_MouseMove(); };
    Image1.MouseMove = [this] { Banner_MouseMove(); };
    MouseMove = [this] { Form_MouseMove(); };
    Picture3.MouseMove = [this] { Picture3_MouseMove(); };
    Picture8.MouseMove = [this] { Picture8_MouseMove(); };
    Picture2.MouseMove = [this] { Picture2_MouseMove(); };
    // The banner and its picture are the window's handles; the links on it are not.
    BindWindowDrag(Picture1);
    BindWindowDrag(Image1);
}

// A link under the pointer turns red and underlined, and stays so until the pointer reaches
// the banner itself, its picture or the window background.
void Form1::NavigationLabel_MouseMove(Label& label) {
    label.SetForeColor(kLinkHoverColor);
    label.SetFontUnderline(true);
}

void Form1::Banner_MouseMove() {
    const auto links = NavigationEntries();
    for (Label* link : links) {
        link->SetForeColor(kLinkColor);
    }
    for (Label* link : links) {
        link->SetFontUnderline(false);
    }
}

// Every move over the background resets all feedback, and empties the clipboard first.
void Form1::Form_MouseMove() {
    Surroundings().clipboard->ClearIfOurs();
    Banner_MouseMove();
    Picture3.SetBackColor(kBannerBlue);
    Label17.SetVisible(false);
    Picture8.SetBackColor(forms::kWhite);
    Label16.SetForeColor(forms::kSysButtonText);
    Label11.SetForeColor(kLinkColor);
}

void Form1::Picture3_MouseMove() {
    Picture3.SetBackColor(kHoverBlue);
    Label11.SetForeColor(kLinkColor);
}

void Form1::Picture8_MouseMove() {
    Picture8.SetBackColor(kBannerBlue);
    Label16.SetForeColor(kLinkColor);
}

void Form1::Picture2_MouseMove() {
    Label17.SetVisible(true);
}

void Form1::ShowSecondary(Label& label, forms::Window& window) {
    window.ShowModal([&label] { label.SetForeColor(kLinkColor); });
}

}  // namespace zemorix::shell
