#include "forms/web_view.h"

namespace zemorix::forms {

void WebView::NavigateBlank() {
    blankRequested_ = true;
    html_.clear();
    Notify(Property::Html);
}

void WebView::DocumentLoaded() {
    Raise(DownloadComplete);
}

// The view is told once per page, after the write: the page text is then complete.
void WebView::DocumentOpen() {
    html_.clear();
    ++pagesOpened_;
    scrollTop_ = 0;  // every new page starts at its first line
}

void WebView::ScrollTo(int top) {
    scrollTop_ = top < 0 ? 0 : top;
    Notify(Property::ScrollTop);
}

void WebView::UserScrolled(int top) {
    scrollTop_ = top < 0 ? 0 : top;
    Raise(Scrolled);
}

void WebView::DocumentWrite(const std::string& text) {
    html_ += text;
    Notify(Property::Html);
}

}  // namespace zemorix::forms
