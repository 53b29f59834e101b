#pragma once

#include <string>

namespace zemorix::app {

// The page that F1 shows: every key of the program in Chinese, one row per command record
// that has one.
std::string ShortcutPage();

}  // namespace zemorix::app
