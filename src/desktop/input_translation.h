#pragma once

#include <Qt>

#include "forms/control.h"

class QKeyEvent;

namespace zemorix::desktop {

// Key codes as the window system numbers them for KeyDown; 0 for keys the controls never see.
int WindowsKeyCode(int qtKey);
// The character a key types, as KeyPress reports it; 0 when it types none.
int TypedCharacter(const QKeyEvent& event);
// The model's mouse button for Qt's; false for buttons the controls never see.
bool ToModelButton(Qt::MouseButton button, forms::MouseButton& out);

}  // namespace zemorix::desktop
