#pragma once

#include <QWidget>

#include "forms/control.h"

namespace zemorix::desktop {

// A label's box in pixels, from the model's box and the font's metrics: the model's lengths
// fit one face's metrics only (the title labels are laid out narrower than their caption, and
// a CJK face with a taller line than the Song face's clips the caption at the bottom). The box
// grows to the right to the caption's width, and grows in height to the font's line: inside a
// container (a banner, a tab) about the middle of the model's box so that the caption stays on
// its line, and within the container; on the window downwards only, so that no part of it
// shows above a control that starts where it starts (the drop-down list over its row).
void PlaceLabel(const forms::Control& control, QWidget& widget);
// An option button or check box as wide as its box and its caption need: the model's width
// fits one face's metrics only. It grows away from the nearer edge of what holds it, so that one
// laid out from the right edge (the related-terms switch) keeps its right edge.
void PlaceButton(const forms::Control& control, QWidget& widget);

}  // namespace zemorix::desktop
