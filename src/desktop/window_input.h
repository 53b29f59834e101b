#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include "desktop/user_actions.h"
#include "desktop/window_mirror.h"
#include "forms/window.h"

class QWindow;

namespace zemorix::desktop {

// Takes what the user does to one window as a whole to the model: pointer moves over its
// background, the size, position and state the user gives it, closing it, and its activation
// (Activate when it first shows and whenever the user comes back to it from another window of
// the program, not from a message box or another program).
class WindowInput : public QObject {
  public:
    WindowInput(forms::Window& window, QWidget& top, UserActions& actions, WindowMirror& mirror);

    void BackgroundMouseMove();
    // The window system shows the window at this client size, position or state now, by the
    // user's hand or its own.
    void Resized(QSize client);
    void Moved(QPoint pixels);
    void StateChanged();
    // Whether the window has come to the front once: before that, no move is the user's.
    bool Activated() const { return activatedOnce_; }
    // The user closed the window; the model unloads it. Closing is never refused.
    void Close();

  private:
    void OnFocusWindowChanged(QWindow* window);

    forms::Window& window_;
    QWidget& top_;
    UserActions& actions_;
    WindowMirror& mirror_;
    bool activatedOnce_ = false;
    bool otherFormWasActive_ = false;
};

}  // namespace zemorix::desktop
