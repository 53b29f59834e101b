#pragma once

namespace zemorix::forms {

// The key codes that KeyDown reports, as the window system numbers them: the desktop turns
// its keys into these, the script driver presses them by name, and the handlers test them.
// Letters and digits report their upper-case ASCII code, F1 … F12 count up from kKeyF1.
// KeyPress reports the character typed instead: for Enter, Space, Escape and Backspace it is
// the same number as the key code (carriage return, blank, escape, backspace).
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyShift = 16;
inline constexpr int kKeyControl = 17;
inline constexpr int kKeyAlt = 18;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyInsert = 45;
inline constexpr int kKeyDelete = 46;
inline constexpr int kKeyF1 = 112;

}  // namespace zemorix::forms
