#include "desktop/control_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "desktop/control_kinds.h"
#include "desktop/input_translation.h"
#include "desktop/row_list.h"
#include "forms/key_codes.h"
#include "forms/list_box.h"
#include "forms/tab_order.h"
#include "forms/text_box.h"
#include "forms/window.h"

namespace zemorix::desktop {

ControlInput::ControlInput(QWidget& top, UserActions& actions, WindowDrag& drag)
    : top_(top), actions_(actions), drag_(drag) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

void ControlInput::Attach(forms::Control& control, QWidget& widget) {
    widgets_[&control] = &widget;
    const ControlKindAdapter& kind = AdapterOf(control);
    for (QWidget* target : kind.MouseTargets(widget)) {
        Register(*target, control);
    }
    kind.ConnectSignals(control, widget, *this, actions_);
}

void ControlInput::Register(QWidget& widget, forms::Control& control) {
    controls_[&widget] = &control;
    widget.setMouseTracking(true);
    widget.installEventFilter(this);
}

forms::Control* ControlInput::ControlOf(const QObject* object) const {
    const auto found = controls_.find(object);
    return found == controls_.end() ? nullptr : found->second;
}

QWidget* ControlInput::WidgetOf(const forms::Control& control) const {
    const auto found = widgets_.find(&control);
    return found == widgets_.end() ? nullptr : found->second;
}

forms::Control* ControlInput::ControlAround(const QWidget* widget) const {
    for (; widget != nullptr && widget != &top_; widget = widget->parentWidget()) {
        if (forms::Control* control = ControlOf(widget)) {
            return control;
        }
    }
    return nullptr;
}

bool ControlInput::eventFilter(QObject* watched, QEvent* event) {
    forms::Control* control = ControlOf(watched);
    if (control == nullptr) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return FilterMouse(*control, *static_cast<QWidget*>(watched),
                               *static_cast<QMouseEvent*>(event));
        case QEvent::KeyPress:
            return FilterKey(*control, *static_cast<QWidget*>(watched),
                             *static_cast<QKeyEvent*>(event));
        default:
            return QObject::eventFilter(watched, event);
    }
}

bool ControlInput::FilterMouse(forms::Control& control, QWidget& widget, QMouseEvent& event) {
    // While the window follows the pointer, the pointer is the drag's alone.
    if (drag_.Follow(event)) {
        return true;
    }
    const QPoint position = event.position().toPoint();
    // A mouse event counts once, for the control it was first delivered to; Qt hands events
    // that a widget leaves unused on to its parent, which may be a control as well.
    if (widget.childAt(position) != nullptr) {
        return false;
    }
    const ControlKindAdapter& kind = AdapterOf(control);
    const bool passive = kind.Passive();
    // List rows are chosen by the model (a click always raises Click), never by Qt itself.
    const bool listViewport = kind.ModelChoosesRows() && &widget != WidgetOf(control);
    switch (event.type()) {
        case QEvent::MouseMove:
            if (control.MouseMove) {
                actions_.DeliverNow(control.MouseMove);
            }
            return passive || (listViewport && event.buttons() != Qt::NoButton);
        case QEvent::MouseButtonPress:
            return FilterPress(control, widget, event);
        case QEvent::MouseButtonRelease:
            if (passive && event.button() == Qt::LeftButton && pressed_ == &control) {
                pressed_ = nullptr;
                if (widget.rect().contains(position)) {
                    actions_.DeliverNow([&control] { control.UserClick(); });
                }
            }
            return passive || listViewport;
        case QEvent::MouseButtonDblClick:
            if (control.DblClick) {
                actions_.DeliverNow(control.DblClick);
            }
            // Qt would treat the second press of a list as a new selection.
            return passive || kind.IsList();
        default:
            return false;
    }
}

bool ControlInput::FilterPress(forms::Control& control, QWidget& widget, QMouseEvent& event) {
    const ControlKindAdapter& kind = AdapterOf(control);
    const bool passive = kind.Passive();
    const bool listViewport = kind.ModelChoosesRows() && &widget != WidgetOf(control);
    forms::MouseButton button{};
    if (!ToModelButton(event.button(), button)) {
        return passive || listViewport;
    }
    if (control.MouseDown) {
        const int dragsBefore = drag_.Requests();
        drag_.Pressed(event.globalPosition());
        actions_.DeliverNow([&control, button] { control.MouseDown(button); });
        if (drag_.Requests() != dragsBefore) {
            return true;  // the press began a move of the window
        }
    }
    if (listViewport) {
        auto* list = static_cast<RowList*>(WidgetOf(control));
        const int row = list->indexAt(event.position().toPoint()).row();
        if (button == forms::MouseButton::Left && row >= 0) {
            auto& box = static_cast<forms::ListBox&>(control);
            actions_.DeliverNow([&box, row] {
                if (row < box.ListCount()) {
                    box.UserSelect(row);
                }
            });
        }
        return true;
    }
    if (passive && button == forms::MouseButton::Left) {
        pressed_ = &control;
    }
    // A press on an entry while its prompt shows lands on the prompt, even when the entry has
    // the focus already; the entry still places its caret.
    if (forms::TextBox* prompt = VisiblePromptOf(control)) {
        actions_.DeliverNow([prompt] { prompt->Owner().SetFocus(*prompt); });
    }
    return passive;
}

bool ControlInput::FilterKey(forms::Control& control, const QWidget& widget, QKeyEvent& event) {
    const int key = event.key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        return false;  // moves the focus, as the window system does
    }
    // Enter or Space on a label or picture used as a button clicks it, as a button does, when
    // the keyboard brought the focus there.
    const bool activation = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (activation && forms::ActsAsButton(control) && HasKeyboardFocus(widget) &&
        (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event.isAutoRepeat()) {
            actions_.DeliverNow([&control] { control.UserClick(); });
        }
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        int keyCode = forms::kKeyEnter;
        if (control.KeyDown) {
            actions_.DeliverNow([&control, &keyCode] { control.KeyDown(keyCode); });
        }
        int keyAscii = forms::kKeyEnter;
        if (control.KeyPress) {
            actions_.DeliverNow([&control, &keyAscii] { control.KeyPress(keyAscii); });
        }
        return true;
    }
    int keyCode = WindowsKeyCode(key);
    if (keyCode != 0 && control.KeyDown) {
        actions_.DeliverNow([&control, &keyCode] { control.KeyDown(keyCode); });
    }
    int keyAscii = TypedCharacter(event);
    if (keyAscii != 0 && control.KeyPress) {
        actions_.DeliverNow([&control, &keyAscii] { control.KeyPress(keyAscii); });
        if (keyAscii == 0) {
            return true;  // the handler refused the character
        }
    }
    return false;
}

// The focus the user moves to a control reaches the model. An entry whose prompt lies over
// it is reached through the prompt, as a click on the entry would land on the prompt: the
// prompt takes the focus and hands it on to the entry.
void ControlInput::OnFocusChanged(QWidget* now) {
    forms::Control* control = ControlAround(now);
    if (control == nullptr || control == control->Owner().Focus()) {
        return;
    }
    actions_.Deliver([this, control] {
        // Delivered late, the focus may have moved on meanwhile, or the model may have moved it
        // there itself.
        if (ControlAround(QApplication::focusWidget()) != control ||
            control->Owner().Focus() == control) {
            return;
        }
        forms::TextBox* prompt = VisiblePromptOf(*control);
        control->Owner().SetFocus(prompt != nullptr ? *prompt : *control);
    });
}

forms::TextBox* ControlInput::VisiblePromptOf(const forms::Control& control) {
    forms::TextBox* prompt = AdapterOf(control).PromptOf(control);
    return prompt != nullptr && prompt->Visible() ? prompt : nullptr;
}

}  // namespace zemorix::desktop
