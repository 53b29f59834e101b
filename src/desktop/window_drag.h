#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QWidget>

class QMouseEvent;

namespace zemorix::desktop {

// Moves a window with the pointer when the model asks for it (a left press on the window's
// handle). The window system carries the move where it can, exactly as a drag of the title
// bar; where it cannot (no window manager that moves windows for their clients, or a
// platform without one), the window follows the pointer itself until the button comes up.
class WindowDrag : public QObject {
    Q_OBJECT
  public:
    explicit WindowDrag(QWidget& top) : top_(top) {}

    // A mouse button went down at `globalPosition`: where a drag that the press asks for
    // begins.
    void Pressed(QPointF globalPosition) { pressedAt_ = globalPosition; }
    // The model asks for a drag of the window by the button just pressed.
    void Begin();
    // How many drags the model has asked for: a press can tell that it began one.
    int Requests() const { return requests_; }

    // While the window follows the pointer itself, mouse moves and the release are the drag's;
    // returns true for an event it took.
    bool Follow(const QMouseEvent& event);

  signals:
    // A drag was asked of the window system; `carried` tells whether it took it.
    void SystemMoveRequested(bool carried);

  private:
    QWidget& top_;
    int requests_ = 0;
    QPointF pressedAt_;
    bool following_ = false;
    QPoint windowAtPress_;
};

}  // namespace zemorix::desktop
