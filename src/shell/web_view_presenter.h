#pragma once

#include <string_view>

#include "forms/web_view.h"

// The web view of every window: pages are written into its one document, and the document
// refuses its context menu.
namespace zemorix::shell {

// Replaces the page shown in `view` by `page`: the document is opened (emptied) and the
// whole text written at once.
void ShowHtmlPage(forms::WebView& view, std::string_view page);

// Once the view reports its document loaded, `document` refers to it and the document's
// context menu is refused, so its text cannot be copied out through the menu.
void AttachDocument(forms::WebView& view, forms::WebView*& document);

}  // namespace zemorix::shell
