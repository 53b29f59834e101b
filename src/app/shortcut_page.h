#pragma once

#include <string>
#include <vector>

#include "forms/window.h"

namespace zemorix::app {

// The page that F1 shows: every key of the program in Chinese, the desktop's own keys first,
// then the commands that `windows` list as their shortcuts.
std::string ShortcutPage(const std::vector<const forms::Window*>& windows);

}  // namespace zemorix::app
