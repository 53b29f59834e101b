/*
 * Binds a left-button press on a control to its owning window's user drag.
 */
#include "shell/window_drag.h"

#include "forms/window.h"

namespace zemorix::shell {

void BindWindowDrag(forms::Control& handle) {
    handle.MouseDown = [&handle](forms::MouseButton button) {
        if (button == forms::MouseButton::Left) {
            handle.Owner().BeginUserDrag();
        }
    };
}

}  // namespace zemorix::shell
