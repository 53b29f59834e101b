#pragma once

#include <string>

#include "forms/control.h"

namespace zemorix::forms {

// A web view whose page is rewritten in place: it is pointed at about:blank once, and then
// every page is written into that document (open, then one write).
class WebView : public Control {
  public:
    WebView(Window& owner, std::string name, Control* container = nullptr)
        : Control(owner, std::move(name), ControlKind::WebView, container) {}

    // The page text as last written; "" before any write.
    const std::string& Html() const { return html_; }

    // Navigate to about:blank. The host reports the finished load through
    // DocumentLoaded(), which raises DownloadComplete.
    void NavigateBlank();
    bool BlankRequested() const { return blankRequested_; }
    void DocumentLoaded();

    // document.open(): empties the page. document.write(text): appends to it.
    void DocumentOpen();
    void DocumentWrite(const std::string& text);
    // How many pages have been opened in the view so far: a page that was not rewritten while
    // an action ran still shows what it showed before it.
    unsigned long PagesOpened() const { return pagesOpened_; }

    // How far the page is scrolled down, in the page's pixels: a page just written starts at
    // its top; the view reports the user's scrolling (UserScrolled) and shows the program's
    // (ScrollTo).
    int ScrollTop() const { return scrollTop_; }
    // The program shows the page from `top` down (a page read before, brought back).
    void ScrollTo(int top);
    // The user scrolled the page to `top`; raises Scrolled.
    void UserScrolled(int top);

    std::function<void()> DownloadComplete;
    std::function<void()> Scrolled;
    // Asked on a right-click in the page; returning false cancels the context menu.
    std::function<bool()> ContextMenu;
    bool AllowsContextMenu() const { return !ContextMenu || ContextMenu(); }

  private:
    std::string html_;
    unsigned long pagesOpened_ = 0;
    bool blankRequested_ = false;
    int scrollTop_ = 0;
};

}  // namespace zemorix::forms
