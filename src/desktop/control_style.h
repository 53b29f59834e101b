#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>

#include "forms/control.h"
#include "forms/window.h"

namespace zemorix::desktop {

// Twips to logical pixels (15 twips to the pixel at 96 dpi), rounded to the nearest.
int ToPixels(int twips);
// A control's rectangle in its container, in pixels.
QRect PixelRect(const forms::Control& control);
// The smallest client size the user may drag a window to: the desktop's minimum tracking
// size less the frame.
QSize MinimumClientPixelSize(const forms::Desktop& desktop);

// A window colour as Qt draws it; system colours 0x800000NN come from the application palette.
QColor ToQColor(forms::Color color);

// The control's font: "宋体" at its design size (9 pt when it has none), underlined as the
// model says.
QFont ControlFont(const forms::Control& control);

}  // namespace zemorix::desktop
