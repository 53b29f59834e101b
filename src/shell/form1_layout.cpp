// The main window's layout on every size change: banner, bottom bar, search row, lists, the
// web view, the module panel and the related-terms panel, by module and panel state.
#include "shell/form1.h"

namespace zemorix::shell {
namespace {

// A width or height that came out negative (a very small window) is not applied: the
// statement is skipped and the layout goes on, as the window system refuses it. That is the
// one statement that can fail here: a position may be negative (a control partly outside the
// window), and visibility and values always take.
void WidthIfValid(forms::Control& control, int width) {
    if (width >= 0) {
        control.SetWidth(width);
    }
}
void HeightIfValid(forms::Control& control, int height) {
    if (height >= 0) {
        control.SetHeight(height);
    }
}

}  // namespace

void Form1::Form_Resize() {
    if (State() == forms::WindowState::Minimized) {
        return;
    }
    const int sw = ScaleWidth();
    const int sh = ScaleHeight();
    const int w = Width();
    forms::Control* const contentLists[] = {&List2, &List3, &List5};

    auto fullWidthContent = [&] {
        for (forms::Control* list : contentLists) {
            WidthIfValid(*list, sw - 240);
        }
        WidthIfValid(WebBrowser1, sw - 240);
        HeightIfValid(WebBrowser1, sh - WebBrowser1.Top() - 475);
    };
    auto moduleLayout = [&] {
        Combo1.SetLeft(sw - Combo1.Width() - 120);
        List6.SetLeft(sw - Combo1.Width() - 120);
        Label8.SetLeft(Combo1.Left());
        Label9.SetLeft(Combo1.Left());
        for (forms::Control* list : contentLists) {
            WidthIfValid(*list, sw - List6.Width() - 360);
        }
        WidthIfValid(WebBrowser1, sw - List6.Width() - 360);
        HeightIfValid(List6, sh - List6.Top() - 475);
        HeightIfValid(WebBrowser1, List6.Top() + List6.Height() - WebBrowser1.Top());
    };
    auto alignViewAll = [&] { Picture8.SetLeft(WebBrowser1.Width() + 120 - Picture8.Width()); };

    // Frame, search row, suggestions, bottom bar.
    WidthIfValid(Picture1, sw);
    Image1.SetLeft(sw - Image1.Width());
    Picture2.SetTop(sh - Picture2.Height());
    WidthIfValid(Picture2, sw);
    Picture3.SetLeft(sw - Picture3.Width() - 120);
    WidthIfValid(Text1, sw - Picture3.Width() - 360);
    WidthIfValid(List1, sw - 240);
    HeightIfValid(List1, sh - List1.Top() - 455);
    Label17.SetLeft(sw - Label17.Width() - 150);

    // Content, first pass.
    if (!Combo1.Visible() && Check1.Value() == 0) {
        fullWidthContent();
    } else if (Combo1.Visible()) {
        moduleLayout();
    }
    // Content, second pass.
    if (Check1.Value() == 0 && !Combo1.Visible()) {
        fullWidthContent();
        alignViewAll();
    } else if (Check1.Value() == 1) {
        for (forms::Control* list : contentLists) {
            WidthIfValid(*list, sw - ListView1.Width() - 360);
        }
        WidthIfValid(WebBrowser1, sw - ListView1.Width() - 360);
        HeightIfValid(WebBrowser1, sh - WebBrowser1.Top() - 475);
        ListView1.SetLeft(sw - ListView1.Width() - 120);
        HeightIfValid(ListView1, sh - ListView1.Top() - 475);
        alignViewAll();
    }

    Check1.SetLeft(sw - Check1.Width() - 120);
    WidthIfValid(Text11, Text1.Width());
    HeightIfValid(Text11, Text1.Height());

    // The related-terms switch belongs to the search view.
    if (ModuleNumber() == kSearchView) {
        if (w >= kWideLayoutThreshold) {
            Check1.SetVisible(true);
        } else {
            Check1.SetVisible(false);
            Check1.SetValue(0);
        }
    }
    // The module panel shows only in the wide layout.
    if (ModuleNumber() != kSearchView) {
        const bool wide = w > kWideLayoutThreshold;
        for (forms::Control* panel :
             {static_cast<forms::Control*>(&Combo1), static_cast<forms::Control*>(&Label8),
              static_cast<forms::Control*>(&Label9), static_cast<forms::Control*>(&List6)}) {
            panel->SetVisible(wide);
        }
        if (wide) {
            moduleLayout();
        } else {
            fullWidthContent();
        }
        alignViewAll();
    }

    // The view-all button: at the web view's right edge, or left of the check box when the
    // two share a row.
    alignViewAll();
    if (Check1.Value() == 0 && Check1.Top() == Picture8.Top()) {
        Picture8.SetLeft(WebBrowser1.Width() + 30 - Picture8.Width() - Check1.Width());
    }
    if (Check1.Top() == Picture8.Top()) {
        if (w <= kWideLayoutThreshold) {
            Picture8.SetVisible(false);
        } else if (ModuleNumber() == kSearchView) {
            Picture8.SetVisible(true);
        } else if (ModuleNumber() == kSymptomModule) {
            Picture8.SetVisible(true);
            alignViewAll();
        }
    }
}

}  // namespace zemorix::shell
