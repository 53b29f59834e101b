/*
 * Turns Qt input into the values the forms model expects: key codes for KeyDown, typed characters
 * for KeyPress, and model mouse buttons. The three functions are independent and keep no state;
 * each answers 0 or false for input the model has no value for, and callers treat that as "do not
 * raise the event". Key codes are taken from the forms::kKey constants.
 */
#include "desktop/input_translation.h"

#include <QKeyEvent>

#include "forms/key_codes.h"

namespace zemorix::desktop {

int WindowsKeyCode(int qtKey) {
    // Qt numbers letters and digits by their upper-case ASCII code, so Qt::Key_Q passes through
    // unchanged; a lower-case letter still arrives as the upper-case key.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return qtKey;  // the same codes: 'A'..'Z', '0'..'9'
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        // The function keys are consecutive in both numberings: F3 gives kKeyF1 + 2.
        return forms::kKeyF1 + (qtKey - Qt::Key_F1);
    }
    switch (qtKey) {
        case Qt::Key_Backspace:
            return forms::kKeyBackspace;
        case Qt::Key_Shift:
            return forms::kKeyShift;
        case Qt::Key_Control:
            return forms::kKeyControl;
        case Qt::Key_Alt:
            return forms::kKeyAlt;
        case Qt::Key_Escape:
            return forms::kKeyEscape;
        case Qt::Key_Space:
            return forms::kKeySpace;
        case Qt::Key_PageUp:
            return forms::kKeyPageUp;
        case Qt::Key_PageDown:
            return forms::kKeyPageDown;
        case Qt::Key_End:
            return forms::kKeyEnd;
        case Qt::Key_Home:
            return forms::kKeyHome;
        case Qt::Key_Left:
            return forms::kKeyLeft;
        case Qt::Key_Up:
            return forms::kKeyUp;
        case Qt::Key_Right:
            return forms::kKeyRight;
        case Qt::Key_Down:
            return forms::kKeyDown;
        case Qt::Key_Insert:
            return forms::kKeyInsert;
        case Qt::Key_Delete:
            return forms::kKeyDelete;
        default:
            return 0;
    }
}

int TypedCharacter(const QKeyEvent& event) {
    const QString text = event.text();
    // One UTF-16 unit is the character itself, except 0x7F (ASCII DEL), which never counts as
    // typed; the Delete key still reaches KeyDown through its code.
    if (text.size() == 1 && text[0].unicode() != 0x7F) {
        return text[0].unicode();
    }
    // A character outside the Basic Multilingual Plane comes as a surrogate pair: U+1F600 arrives
    // as 0xD83D 0xDE00 and is joined back into 0x1F600. Longer texts, such as composed input, type
    // nothing here.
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
        // Back, forward and any other extra buttons leave `out` untouched.
        default:
            return false;
    }
}

}  // namespace zemorix::desktop
