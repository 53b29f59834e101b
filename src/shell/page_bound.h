#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zemorix::shell {

// What one page may hold before it reaches the web view. Far above any page the databases give
// (their longest texts are some hundred kilobytes, nested a few dozen elements deep), far below
// what keeps the engine's renderer busy for seconds or minutes.
inline constexpr std::size_t kPageMaxBytes = 8u << 20;
inline constexpr int kPageMaxDepth = 5000;

// The deepest nesting of elements in `page`, counting up to `stopAt` (then stopping): every
// start tag opens one level, an end tag closes one; elements without content (br, img, …),
// those that close themselves ("<x/>") and those the parser closes by itself (p, li, td, …)
// open none; comments and declarations are skipped.
int NestingDepth(std::string_view page, int stopAt);

// A short page that stands in the view for a page beyond the bounds, or nothing when `page`
// is within them.
std::optional<std::string> OversizedPageNotice(std::string_view page);

// The page the view shows in place of one it could not lay out within `seconds`.
std::string SlowPageNotice(int seconds);

}  // namespace zemorix::shell
