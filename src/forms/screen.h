#pragma once

namespace zemorix::forms {

inline constexpr int kTwipsPerPixel = 15;  // at 96 dpi

// The screen the windows are centred on, in twips.
struct Screen {
    int Width = 1280 * kTwipsPerPixel;
    int Height = 800 * kTwipsPerPixel;
};

}  // namespace zemorix::forms
