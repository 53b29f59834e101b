/*
 * Writes each page into a web view's document in one go, and on every completed load records the
 * document and turns its context menu down.
 */
#include "shell/web_view_presenter.h"

#include <string>

namespace zemorix::shell {

void ShowHtmlPage(forms::WebView& view, std::string_view page) {
    view.DocumentOpen();
    view.DocumentWrite(std::string(page));
}

void AttachDocument(forms::WebView& view, forms::WebView*& document) {
    view.DownloadComplete = [&view, &document] {
        document = &view;
        view.ContextMenu = [] { return false; };
    };
}

}  // namespace zemorix::shell
