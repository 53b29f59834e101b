#pragma once

#include <QObject>
#include <QWidget>
#include <unordered_map>

#include "desktop/user_actions.h"
#include "desktop/window_drag.h"
#include "forms/control.h"
#include "forms/text_box.h"

class QKeyEvent;
class QMouseEvent;

namespace zemorix::desktop {

// Takes the user's actions on the controls' widgets of one window to the model: mouse moves,
// presses and clicks (labels, pictures and images have no input of their own in Qt: their
// mouse events are the model's alone), list rows chosen by the model (a click on a row always
// raises Click), keys as KeyDown and KeyPress, typing, and the input focus. Enter or Space on a
// label or picture used as a button, focused from the keyboard, clicks it.
class ControlInput : public QObject {
  public:
    ControlInput(QWidget& top, UserActions& actions, WindowDrag& drag);

    // Forwards the user's actions on `widget`, which shows `control`.
    void Attach(forms::Control& control, QWidget& widget);
    // The control whose widget is `widget` or holds it (the web engine's inner widgets).
    forms::Control* ControlAround(const QWidget* widget) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Register(QWidget& widget, forms::Control& control);
    forms::Control* ControlOf(const QObject* object) const;
    QWidget* WidgetOf(const forms::Control& control) const;

    bool FilterMouse(forms::Control& control, QWidget& widget, QMouseEvent& event);
    bool FilterPress(forms::Control& control, QWidget& widget, QMouseEvent& event);
    bool FilterKey(forms::Control& control, const QWidget& widget, QKeyEvent& event);
    void OnFocusChanged(QWidget* now);
    // The prompt of the entry `control` while the model shows it, or nullptr.
    static forms::TextBox* VisiblePromptOf(const forms::Control& control);

    QWidget& top_;
    UserActions& actions_;
    WindowDrag& drag_;
    std::unordered_map<const QObject*, forms::Control*> controls_;
    std::unordered_map<const forms::Control*, QWidget*> widgets_;
    // The passive control (label, picture, image) a left button went down on: its Click comes
    // when the button is released over it.
    forms::Control* pressed_ = nullptr;
};

}  // namespace zemorix::desktop
