#pragma once

#include <QWidget>

#include "forms/control.h"

namespace zemorix::desktop {

// The widget that shows a control of `control`'s kind, made inside `parent`: a line edit for
// a text box, a list widget for a list box or list view, a combo box for a drop-down list (editable
// for a combo box), a label for a label, a painted picture for an image, a plain filled widget for
// a picture box, a radio button or check box, and a web page view for a web view. Nothing of the
// model is shown yet and no user action is connected: that is the mirroring's and the input
// forwarding's.
QWidget* CreateControlWidget(const forms::Control& control, QWidget* parent);

// The widgets of a control that receive its mouse events: the widget itself and, for a
// scrolled list, the viewport that shows its rows.
QWidgetList MouseTargetsOf(QWidget& widget);

// Whether the button `widget` has the focus from the keyboard (Tab, a shortcut) and shows it.
// A focus the program gives it by itself (the page's focus handed to the search button) shows
// nothing, and its keys do not click it.
bool HasKeyboardFocus(const QWidget& widget);

}  // namespace zemorix::desktop
