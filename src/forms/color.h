#pragma once

#include <cstdint>
#include <string>

namespace zemorix::forms {

// A colour as the window system stores it: 0x00BBGGRR, or a system colour 0x800000NN.
using Color = std::uint32_t;

constexpr Color Rgb(int r, int g, int b) {
    return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}
constexpr bool IsSystemColor(Color c) {
    return (c & 0x80000000u) != 0;
}

inline constexpr Color kWhite = Rgb(255, 255, 255);
inline constexpr Color kSysHighlightText = 0x8000000Eu;  // link colour
inline constexpr Color kSysButtonText = 0x80000012u;
inline constexpr Color kSysWindowText = 0x80000008u;
inline constexpr Color kSysWindow = 0x80000005u;
inline constexpr Color kSysButtonFace = 0x8000000Fu;

constexpr int RedOf(Color c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(Color c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Color c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// "rgb(R,G,B)" or "sys(N)", as the driver prints colours.
inline std::string ColorText(Color c) {
    if (IsSystemColor(c)) {
        return "sys(" + std::to_string(c & 0xFFu) + ")";
    }
    return "rgb(" + std::to_string(RedOf(c)) + "," + std::to_string(GreenOf(c)) + "," +
           std::to_string(BlueOf(c)) + ")";
}

}  // namespace zemorix::forms
