/*
 * Moves the top window by pointer drag: Pressed records where the button went down, Begin asks the
 * window system to carry the move, and when it cannot, Follow moves the window itself on each
 * left-button move until the left release.
 */
#include "desktop/window_drag.h"

#include <QMouseEvent>
#include <QWindow>

namespace zemorix::desktop {

void WindowDrag::Begin() {
    ++requests_;
    QWindow* window = top_.windowHandle();
    const bool carried = window != nullptr && window->startSystemMove();
    emit SystemMoveRequested(carried);
    if (!carried) {
        following_ = true;
        windowAtPress_ = top_.pos();
    }
}

bool WindowDrag::Follow(const QMouseEvent& event) {
    if (!following_) {
        return false;
    }
    switch (event.type()) {
        case QEvent::MouseMove:
            if ((event.buttons() & Qt::LeftButton) == 0) {
                following_ = false;  // the release went elsewhere
                return false;
            }
            // The window keeps its offset from the pointer: a window at (100, 50) pressed at (400,
            // 300) goes to (130, 60) when the pointer reaches (430, 310).
            top_.move(windowAtPress_ + (event.globalPosition() - pressedAt_).toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            if (event.button() == Qt::LeftButton) {
                following_ = false;
            }
            return true;
        default:
            return false;
    }
}

}  // namespace zemorix::desktop
