#pragma once

#include <QObject>
#include <QPalette>
#include <QWidget>

#include "desktop/user_actions.h"
#include "forms/control.h"
#include "forms/text_box.h"

namespace zemorix::desktop {

// What the desktop does for one kind of control, kept in one place: the widget that shows it,
// how each property of the model shows on that widget, the widgets that receive its mouse
// events, and which of the widget's own signals come back to the model as user actions. A new
// kind of control is one more adapter (with its focus rule in the model's Tab order); nothing
// outside the adapters asks a control its kind.
class ControlKindAdapter {
  public:
    virtual ~ControlKindAdapter() = default;

    // ---- The widget.

    // The widget that shows the control, made inside `parent`. Nothing of the model is shown
    // yet and no user action is connected: that is the mirroring's and the input forwarding's.
    virtual QWidget* CreateWidget(const forms::Control& control, QWidget* parent) const = 0;

    // ---- Mirroring: each shows one property of the model as the widget of its kind shows it;
    // the caller blocks the widget's signals meanwhile. A property a kind has not is ignored.

    virtual void ShowText(const forms::Control&, QWidget&) const {}
    virtual void ShowCaption(const forms::Control&, QWidget&) const {}
    virtual void ShowItems(const forms::Control&, QWidget&) const {}
    virtual void ShowListIndex(const forms::Control&, QWidget&) const {}
    virtual void ShowValue(const forms::Control&, QWidget&) const {}
    virtual void ShowHtml(const forms::Control&, QWidget&) const {}
    virtual void ShowScrollTop(const forms::Control&, QWidget&) const {}
    virtual void ShowMarks(const forms::Control&, QWidget&) const {}
    // Places the widget at the control's box.
    virtual void Place(const forms::Control& control, QWidget& widget) const;
    // Gives the widget the control's font.
    virtual void ShowFont(const forms::Control& control, QWidget& widget) const;
    // Puts the control's fore and back colours into `palette` as the widget of its kind shows
    // them; false when the widget keeps its own colours (a picture, a page).
    virtual bool ApplyColors(const forms::Control& control, QWidget& widget,
                             QPalette& palette) const = 0;
    // Called before a hidden widget is shown again: what was left out while it was hidden
    // (a list's rows) is shown now.
    virtual void BeforeShown(const forms::Control&, QWidget&) const {}

    // ---- Input.

    // The widgets of the control that receive its mouse events: the widget itself and, for a
    // scrolled list, the viewport that shows its rows.
    virtual QWidgetList MouseTargets(QWidget& widget) const { return {&widget}; }
    // Forwards the widget's own signals for what Qt does by itself (typing, the keyboard's
    // moves in lists, choosing from a drop-down, toggling a button, the blank page's load);
    // the connections live as long as `context`.
    virtual void ConnectSignals(forms::Control& control, QWidget& widget, QObject& context,
                                UserActions& actions) const {
        (void)control, (void)widget, (void)context, (void)actions;
    }
    // A control without input of its own in Qt (a label, a picture, an image): its mouse
    // events are the model's alone, and a left press and release over it is its click.
    virtual bool Passive() const { return false; }
    // A list whose rows are chosen by the model from a press on its rows (a click always
    // raises Click), never by Qt itself.
    virtual bool ModelChoosesRows() const { return false; }
    // A list: Qt would take the second press of a double click as a new selection.
    virtual bool IsList() const { return false; }
    // A control the user types into: a text box, or a combo box whose text may be typed.
    virtual bool TakesTyping(const forms::Control&) const { return false; }
    // A caption the user clicks as a button (the banner's entries).
    virtual bool IsCaptionButton(const forms::Control&) const { return false; }
    // The prompt laid over the entry `control`, shown or not; nullptr when it has none (and
    // for every control that is not an entry).
    virtual forms::TextBox* PromptOf(const forms::Control&) const { return nullptr; }
};

// The adapter of `control`'s kind.
const ControlKindAdapter& AdapterOf(const forms::Control& control);

// Whether the button `widget` has the focus from the keyboard (Tab, a shortcut) and shows it.
// A focus the program gives it by itself (the page's focus handed to the search button) shows
// nothing, and its keys do not click it.
bool HasKeyboardFocus(const QWidget& widget);

}  // namespace zemorix::desktop
