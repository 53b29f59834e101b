/*
 * Drives synthetic input through the XTest extension on a display connection of its own: pointer
 * motion, button clicks, key taps and Control combinations. Characters reach keys through KeyFor,
 * which caches one key code per code point in mapped_. It uses a code the current key map already
 * gives when there is one; otherwise it rewrites an empty key code, searching downward from the
 * top of the range, and recycles the oldest taken code once none is empty. Calling Prepare before
 * typing does all remapping up front and waits for the server to apply it. Auto-repeat stays off
 * for the object's whole life.
 */
#include "x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>
#include <vector>

namespace zemorix::bench {

// Decodes by the lead byte alone: below 0x80 one byte, below 0xE0 two, below 0xF0 three, else
// four. For example E4 B8 AD: length 3, mask 0x0F gives 4, then (4<<6)|0x38 = 0x138, then
// (0x138<<6)|0x2D = 0x4E2D.
std::u32string CodePoints(const std::string& text) {
    std::u32string points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead's payload bits: 0x3F>>1 = 0x1F for two bytes, 0x3F>>3 = 0x07 for
        // four.
        char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        // A sequence cut short at the end of the text still yields its partial point, and the
        // index then jumps past the end, ending the loop.
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

// A throwing constructor runs no destructor, so the display is closed by hand before throwing.
XInput::XInput() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) {
        throw std::runtime_error("no X display");
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        XCloseDisplay(display_);
        throw std::runtime_error("the X server has no XTest");
    }
    // A key is held while its result settles: it must not repeat meanwhile.
    XAutoRepeatOff(display_);
}

// Auto-repeat is a setting of the whole server, so it is turned back on before the connection
// closes.
XInput::~XInput() {
    XAutoRepeatOn(display_);
    XCloseDisplay(display_);
}

void XInput::Prepare(const std::string& text) {
    for (char32_t character : CodePoints(text)) {
        KeyFor(character);
    }
    // XSync waits until the server has applied every mapping change made above.
    XSync(display_, False);
}

unsigned XInput::KeyFor(char32_t character) {
    // Latin-1 code points are their own keysyms; the rest use the Unicode keysym range, so 0x4E2D
    // becomes 0x01004E2D.
    const KeySym symbol = character < 0x100 ? static_cast<KeySym>(character)
                                            : static_cast<KeySym>(0x01000000 | character);
    if (const auto found = mapped_.find(character); found != mapped_.end()) {
        return found->second;
    }
    if (const KeyCode code = XKeysymToKeycode(display_, symbol); code != 0) {
        return mapped_[character] = code;
    }
    // A key code that gives nothing today takes the character on every level.
    int low = 0, high = 0, perCode = 0;
    XDisplayKeycodes(display_, &low, &high);
    KeySym* map =
        XGetKeyboardMapping(display_, static_cast<KeyCode>(low), high - low + 1, &perCode);
    // nextSpare_ counts the codes from the top already passed, so each search starts just below
    // the last code taken: taking 253 with high 255 sets it to 3 and the next search starts at
    // 252.
    for (int code = high - nextSpare_; code >= low; --code) {
        bool empty = true;
        for (int level = 0; level < perCode; ++level) {
            empty = empty && map[(code - low) * perCode + level] == NoSymbol;
        }
        if (!empty) {
            continue;
        }
        XFree(map);
        std::vector<KeySym> symbols(static_cast<size_t>(perCode), symbol);
        // perCode copies of one keysym make every shift level of the code give the character.
        XChangeKeyboardMapping(display_, code, perCode, symbols.data(), 1);
        XSync(display_, False);
        nextSpare_ = high - code + 1;
        spares_.emplace_back(static_cast<unsigned>(code), character);
        return mapped_[character] = static_cast<unsigned>(code);
    }
    XFree(map);
    if (spares_.empty()) {
        throw std::runtime_error("no spare key code left");
    }
    // Round robin over the taken codes, oldest first. The old character's cache entry is erased so
    // its next use maps it afresh.
    auto& [code, previous] = spares_[nextReuse_++ % spares_.size()];
    mapped_.erase(previous);
    previous = character;
    std::vector<KeySym> symbols(static_cast<size_t>(perCode), symbol);
    XChangeKeyboardMapping(display_, static_cast<int>(code), perCode, symbols.data(), 1);
    XSync(display_, False);
    return mapped_[character] = code;
}

void XInput::MoveTo(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XFlush(display_);
}

void XInput::Click(unsigned button) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XFlush(display_);
}

void XInput::Tap(unsigned keycode) {
    XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
    XFlush(display_);
}

void XInput::Press(char32_t character) {
    XTestFakeKeyEvent(display_, KeyFor(character), True, CurrentTime);
    XFlush(display_);
}

void XInput::Release(char32_t character) {
    XTestFakeKeyEvent(display_, KeyFor(character), False, CurrentTime);
    XFlush(display_);
}

// Control is released before BackSpace, so BackSpace is sent plain, not as Ctrl+BackSpace.
void XInput::ClearEntry() {
    const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
    XTestFakeKeyEvent(display_, control, True, CurrentTime);
    Tap(XKeysymToKeycode(display_, XK_a));
    XTestFakeKeyEvent(display_, control, False, CurrentTime);
    Tap(XKeysymToKeycode(display_, XK_BackSpace));
}

void XInput::ControlShift(char letter) {
    const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    XTestFakeKeyEvent(display_, control, True, CurrentTime);
    XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    // The keysyms a to z are consecutive, so 'd' gives XK_a + 3. `letter` must be a lowercase
    // ASCII letter.
    Tap(XKeysymToKeycode(display_, XK_a + static_cast<unsigned>(letter - 'a')));
    XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    XTestFakeKeyEvent(display_, control, False, CurrentTime);
    XFlush(display_);
}

}  // namespace zemorix::bench
