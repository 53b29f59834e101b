#pragma once

#include <vector>

#include "forms/control.h"

namespace zemorix::forms {

class Window;

// A label or picture box that the program uses as a button (a navigation link, the search
// button, a tab): it shows the link pointer and has a Click. The keyboard reaches it with Tab,
// and Enter or Space click it then.
bool ActsAsButton(const Control& control);

// Whether Tab may bring the focus to `control` at all, by its kind and use: text boxes, lists,
// drop-downs, option buttons, check boxes and list views, and the labels and picture boxes that
// act as buttons. Never a web view (the page never takes the focus), an image, or a plain label
// or picture box.
bool TakesTabFocus(const Control& control);

// The control drawn at the point (x, y) of the window's inner area, in twips: of the shown
// controls whose box holds the point, the uppermost (in the window's stacking order among the
// controls of one container, a control's own controls over it, each clipped to its container);
// nullptr over the background or outside the inner area. The desktop's widgets stack the same way.
Control* ControlAt(const Window& window, int x, int y);

// `controls` in the order they stand in their window: row by row from the top, left to right
// within a row (a row is what starts above the middle of its first control). Controls that
// stand at the same place keep their order.
std::vector<Control*> InScreenOrder(const std::vector<Control*>& controls);

// The window's Tab ring: the controls that Tab visits, in screen order. A control is visited
// when it takes Tab focus, it and every control that holds it are visible and enabled, and
// nothing is drawn over its middle (a list that the page lies over is passed over).
std::vector<Control*> TabRing(const Window& window);

// The stop after `current` in `ring` (before it when not `forward`), round the end; the first
// (the last) when `current` is not in the ring; nullptr for an empty ring. An entry whose prompt
// lies over it counts at its prompt's place: the focus is there while the prompt shows.
Control* NextTabStop(const std::vector<Control*>& ring, const Control* current, bool forward);

}  // namespace zemorix::forms
