#pragma once

#include "forms/color.h"

// The colours that every window shares.
namespace zemorix::shell {

// Panels, the banner and the search button at rest.
inline constexpr forms::Color kBannerBlue = forms::Rgb(44, 147, 252);
// The search button under the pointer.
inline constexpr forms::Color kHoverBlue = forms::Rgb(0, 87, 210);
// The navigation links and the button captions: the system highlight-text colour.
inline constexpr forms::Color kLinkColor = forms::kSysHighlightText;
// A navigation link under the pointer.
inline constexpr forms::Color kLinkHoverColor = forms::Rgb(255, 0, 0);

}  // namespace zemorix::shell
