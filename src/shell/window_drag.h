#pragma once

#include "forms/control.h"

namespace zemorix::shell {

// Makes `handle` (a banner or its picture) move its window: a press of the left button on it
// hands the window to the window system's move, as if its title bar were dragged. Other
// buttons do nothing.
void BindWindowDrag(forms::Control& handle);

}  // namespace zemorix::shell
