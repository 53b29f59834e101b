#pragma once

#include <QObject>
#include <QPalette>
#include <QWidget>

#include "desktop/user_actions.h"
#include "forms/control.h"

namespace zemorix::desktop {

// What the desktop does for one kind of control, kept in one place: the widget that shows it,
// the widgets that receive its mouse events, how its colours reach the widget, and which of the
// widget's own signals come back to the model as user actions. A new kind of control is one
// more adapter (with its focus rule in the model's Tab order).
class ControlKindAdapter {
  public:
    virtual ~ControlKindAdapter() = default;

    // The widget that shows the control, made inside `parent`. Nothing of the model is shown
    // yet and no user action is connected: that is the mirroring's and the input forwarding's.
    virtual QWidget* CreateWidget(const forms::Control& control, QWidget* parent) const = 0;
    // The widgets of the control that receive its mouse events: the widget itself and, for a
    // scrolled list, the viewport that shows its rows.
    virtual QWidgetList MouseTargets(QWidget& widget) const { return {&widget}; }
    // Puts the control's fore and back colours into `palette` as the widget of its kind shows
    // them; false when the widget keeps its own colours (a picture, a page).
    virtual bool ApplyColors(const forms::Control& control, QWidget& widget,
                             QPalette& palette) const = 0;
    // Forwards the widget's own signals for what Qt does by itself (typing, the keyboard's
    // moves in lists, choosing from a drop-down, toggling a button, the blank page's load);
    // the connections live as long as `context`.
    virtual void ConnectSignals(forms::Control& control, QWidget& widget, QObject& context,
                                UserActions& actions) const {
        (void)control, (void)widget, (void)context, (void)actions;
    }
};

// The adapter of `control`'s kind.
const ControlKindAdapter& AdapterOf(const forms::Control& control);

// Whether the button `widget` has the focus from the keyboard (Tab, a shortcut) and shows it.
// A focus the program gives it by itself (the page's focus handed to the search button) shows
// nothing, and its keys do not click it.
bool HasKeyboardFocus(const QWidget& widget);

}  // namespace zemorix::desktop
