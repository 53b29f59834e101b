#pragma once

namespace zemorix::shell {

// The caption of the view-all toggle (Label16 on Picture8) is its state: the summary is shown
// and the toggle offers the full page, or the full page is shown and the toggle leads back.
inline constexpr const char* kViewAll = "查看全部";
inline constexpr const char* kBackToSummary = "返回查看";

}  // namespace zemorix::shell
