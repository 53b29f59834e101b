#pragma once

// Holds the screen to the model: for every control that the model holds visible, the part of its
// widget a user sees, after its containers clip it and the widgets above it cover it.
#include <QString>
#include <QStringList>

#include "desktop/window_view.h"

namespace zemorix::desktop {

// One line per control that is not seen as it must be: `List1` whole while it shows (what lies
// under it is then exempt); a label's, option button's or check box's whole caption; the greater
// part of any other control; and the view's own widgets that lie over the controls (the banner's
// menu button) whole. Each line names the control, what is missing and what covers or cuts it.
// Empty when the screen shows what the model holds.
QStringList UnseenControls(const WindowView& view);

}  // namespace zemorix::desktop
