/*
 * Turns Qt input into the values the forms model expects, with the key codes written as plain
 * numbers: key codes for KeyDown, typed characters for KeyPress, and model mouse buttons. The
 * functions keep no state, and each answers 0 or false for input the model has no value for.
 */
#include "desktop/key_codes.h"

#include <QKeyEvent>

namespace zemorix::desktop {

int WindowsKeyCode(int qtKey) {
    // Letters and digits keep Qt's numbers, which are the upper-case ASCII codes: Qt::Key_7 stays
    // '7'.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return qtKey;  // the same codes: 'A'..'Z', '0'..'9'
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        // F1 maps to 112 and the rest follow in order: F12 gives 112 + 11 = 123.
        return 112 + (qtKey - Qt::Key_F1);
    }
    switch (qtKey) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        // Keys outside this table, for example Tab, Return or the numeric keypad operators, raise
        // no KeyDown.
        default:
            return 0;
    }
}

int TypedCharacter(const QKeyEvent& event) {
    const QString text = event.text();
    // 0x7F (ASCII DEL) is never reported as typed; every other single UTF-16 unit is.
    if (text.size() == 1 && text[0].unicode() != 0x7F) {
        return text[0].unicode();
    }
    // A surrogate pair is one character above U+FFFF; for example, 0xD83D followed by 0xDE00 gives
    // 0x1F600.
    if (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate()) {
        return static_cast<int>(QChar::surrogateToUcs4(text[0], text[1]));
    }
    return 0;
}

bool ToModelButton(Qt::MouseButton button, forms::MouseButton& out) {
    switch (button) {
        case Qt::LeftButton:
            out = forms::MouseButton::Left;
            return true;
        case Qt::RightButton:
            out = forms::MouseButton::Right;
            return true;
        case Qt::MiddleButton:
            out = forms::MouseButton::Middle;
            return true;
        // For any other button `out` keeps whatever the caller put in it.
        default:
            return false;
    }
}

}  // namespace zemorix::desktop
