#pragma once

#include <string>

namespace zemorix::app {

// The user's guide "使用说明", one text in two forms: the page the program shows (Shift+F1 and
// the menu), and Markdown for docs/guide-zh.md, which a test keeps identical to it.
std::string UserGuidePage();
std::string UserGuideMarkdown();

}  // namespace zemorix::app
