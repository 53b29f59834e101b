#pragma once

// Real input through the X server's XTest extension, on a connection of its own: the program
// receives it as it receives the user's keys and clicks. Characters that no key of the keyboard
// map gives (Chinese ones) are given spare key codes first, as xdotool does.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct _XDisplay;

namespace zemorix::bench {

class XInput {
  public:
    // Opens $DISPLAY; throws when there is no server or no XTest.
    XInput();
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    // Maps every character of `text` (UTF-8) to a key; the program reloads its key map after.
    void Prepare(const std::string& text);
    void MoveTo(int x, int y);
    // A click of the left button, or of `button` (8: the mouse's back button, 9: forward).
    void Click(unsigned button = 1);
    // The press and the release of the key for `character` (a Unicode code point).
    void Press(char32_t character);
    void Release(char32_t character);
    // Ctrl+A then BackSpace: empties the focused entry.
    void ClearEntry();
    // Ctrl+Shift and a letter key, as a window's command key.
    void ControlShift(char letter);

  private:
    unsigned KeyFor(char32_t character);
    void Tap(unsigned keycode);

    _XDisplay* display_;
    std::unordered_map<char32_t, unsigned> mapped_;
    int nextSpare_ = 0;
    // The spare key codes taken, oldest first: once none is left, the oldest takes the new
    // character (a long run types more characters than there are spare codes).
    std::vector<std::pair<unsigned, char32_t>> spares_;
    size_t nextReuse_ = 0;
};

// The code points of a UTF-8 text.
std::u32string CodePoints(const std::string& text);

}  // namespace zemorix::bench
