#include "desktop/window_mirror.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "desktop/control_style.h"

namespace zemorix::desktop {

QPoint KeptInside(const QRect& free, QSize outer, QPoint at) {
    // Right and bottom first, so that a window larger than the area keeps its top left in it.
    return {std::max(free.left(), std::min(at.x(), free.right() + 1 - outer.width())),
            std::max(free.top(), std::min(at.y(), free.bottom() + 1 - outer.height()))};
}

WindowMirror::WindowMirror(forms::Window& window, QWidget& top, WindowRole role,
                           WidgetLookup widgetOf)
    : window_(window),
      top_(top),
      role_(role),
      widgetOf_(std::move(widgetOf)),
      width_(window.Surroundings().FrameWidth),
      height_(window.Surroundings().FrameHeight) {}

QSize WindowMirror::ClientPixels() const {
    return {width_.Pixels(window_.Width()), height_.Pixels(window_.Height())};
}

void WindowMirror::Mirror() {
    top_.setWindowTitle(QString::fromStdString(window_.TitleShown()));
    if (window_.Width() <= 0 || window_.Height() <= 0) {
        return;  // not sized yet (before Load)
    }
    MirrorSize();
    MirrorPosition();
    MirrorState();
}

void WindowMirror::MirrorSize() {
    const QSize client = ClientPixels();
    const bool changed = window_.Width() != mirroredWidth_ || window_.Height() != mirroredHeight_;
    if (changed) {
        if (!userChange_) {
            width_.Choose(window_.Width());
            height_.Choose(window_.Height());
            userSize_.reset();
        }
        mirroredWidth_ = window_.Width();
        mirroredHeight_ = window_.Height();
    }
    if (role_ == WindowRole::Dialog) {
        // A dialog keeps the size its window was laid out for.
        if (top_.size() != client || top_.minimumSize() != client) {
            top_.setFixedSize(client);
        }
        return;
    }
    // A size larger than the screen's free area is shown as large as the area allows; the
    // window then reports that size as the one it has, and the model lays itself out for it.
    const QSize shown = client.boundedTo(ClientRoom());
    // The user cannot drag the window below the minimum tracking size; a smaller size that the
    // model sets itself (the start size) stays as it is. Qt holds every resize to the minimum,
    // so the minimum never stands in the way of the model's size: the window would take another
    // size than the model's, and that would read as the user's.
    const QSize minimum = shown.boundedTo(MinimumClientPixelSize(window_.Surroundings()));
    if (changed && top_.size() != shown) {
        top_.setMinimumSize(minimum.boundedTo(top_.minimumSize()));
        top_.resize(shown);
    }
    top_.setMinimumSize(minimum);
}

QSize WindowMirror::ClientRoom() const {
    const QScreen* screen =
        top_.screen() != nullptr ? top_.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    }
    // The frame as the window system draws it once the window shows; before that, the model's.
    const forms::Desktop& desktop = window_.Surroundings();
    const QSize frame = top_.isVisible()
                            ? top_.frameGeometry().size() - top_.size()
                            : QSize(ToPixels(desktop.FrameWidth), ToPixels(desktop.FrameHeight));
    return (screen->availableGeometry().size() - frame).expandedTo(QSize(1, 1));
}

void WindowMirror::MirrorPosition() {
    if (window_.Left() == mirroredLeft_ && window_.Top() == mirroredTop_) {
        return;
    }
    mirroredLeft_ = window_.Left();
    mirroredTop_ = window_.Top();
    if (!userChange_) {
        left_.Choose(window_.Left());
        topEdge_.Choose(window_.Top());
        userPosition_.reset();
    }
    QPoint position(left_.Pixels(window_.Left()), topEdge_.Pixels(window_.Top()));
    if (!userChange_) {
        position = Placed(position);
        shownPosition_ = position;
    }
    if (top_.pos() != position) {
        top_.move(position);
    }
}

void WindowMirror::MirrorState() {
    if (window_.State() == mirroredState_) {
        return;
    }
    mirroredState_ = window_.State();
    Qt::WindowStates states = top_.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (window_.State() == forms::WindowState::Minimized) {
        states |= Qt::WindowMinimized;
    } else if (window_.State() == forms::WindowState::Maximized) {
        states |= Qt::WindowMaximized;
    }
    if (states != top_.windowState()) {
        top_.setWindowState(states);
    }
}

void WindowMirror::MirrorFocus() {
    forms::Control* focus = window_.Focus();
    QWidget* widget = focus != nullptr ? widgetOf_(*focus) : nullptr;
    if (widget != nullptr && !widget->hasFocus()) {
        widget->setFocus(Qt::OtherFocusReason);
    }
}

std::optional<WindowMirror::OuterSize> WindowMirror::UserSize(QSize client) const {
    if (window_.Width() <= 0 || top_.isMinimized()) {
        return std::nullopt;  // not sized yet, or no user size to report
    }
    const OuterSize size{width_.Twips(client.width()), height_.Twips(client.height())};
    if (size.width == window_.Width() && size.height == window_.Height()) {
        return std::nullopt;  // the model's own size, shown
    }
    return size;
}

QPoint WindowMirror::Placed(QPoint pixels) const {
    const QScreen* screen = QGuiApplication::screenAt(pixels);
    if (screen == nullptr) {
        screen = top_.screen() != nullptr ? top_.screen() : QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return pixels;
    }
    const QSize outer = QSize(ToPixels(window_.Width()), ToPixels(window_.Height()))
                            .expandedTo(top_.frameGeometry().size());
    return KeptInside(screen->availableGeometry(), outer, pixels);
}

bool WindowMirror::KeepFrameInside() {
    const QWindow* handle = top_.windowHandle();
    const QScreen* screen =
        top_.screen() != nullptr ? top_.screen() : QGuiApplication::primaryScreen();
    if (handle == nullptr || screen == nullptr || !top_.isVisible() || top_.isMaximized() ||
        top_.isFullScreen() || top_.isMinimized()) {
        return false;
    }
    const QMargins frame = handle->frameMargins();
    if (frame.isNull()) {
        return false;  // not framed yet (or a platform without frames)
    }
    // The window system may still be placing the window for a moment after it framed it:
    // all of it is kept in until then, afterwards only the title bar (the user may drag the
    // window partly off the screen, never its title bar above it).
    constexpr qint64 kPlacingMs = 2000;
    if (!framed_.isValid()) {
        framed_.start();
    }
    const bool first = framed_.elapsed() < kPlacingMs;
    const QRect free = screen->availableGeometry();
    const QSize border(frame.left() + frame.right(), frame.top() + frame.bottom());
    // The main window shrinks to what the area holds (the model lays itself out for it, as
    // after the user's resize); a dialog keeps its size.
    if (first && role_ == WindowRole::Main) {
        const QSize room = (free.size() - border).expandedTo(top_.minimumSize());
        if (top_.width() > room.width() || top_.height() > room.height()) {
            top_.resize(top_.size().boundedTo(room));
        }
    }
    // The frame as the window system reports it (Qt's own idea of it may lag behind).
    const QPoint outer = top_.geometry().topLeft() - QPoint(frame.left(), frame.top());
    const QPoint at = first ? KeptInside(free, top_.size() + border, outer)
                            : QPoint(outer.x(), std::max(outer.y(), free.top()));
    if (at == outer) {
        return false;
    }
    // The model's own position shows there now: no move of the user's. (A place the user gave
    // the window, kept from the last run, moves as the user's.)
    if (shownPosition_) {
        shownPosition_ = at;
    }
    top_.setGeometry(QRect(at + QPoint(frame.left(), frame.top()), top_.size()));
    return true;
}

WindowPlace WindowMirror::UserPlace() const {
    return {userSize_, userPosition_, top_.isMaximized()};
}

std::optional<QPoint> WindowMirror::UserPosition(QPoint pixels) {
    if (!top_.isVisible() || top_.isMinimized() || window_.Width() <= 0) {
        return std::nullopt;
    }
    if (shownPosition_ && pixels == *shownPosition_) {
        return std::nullopt;  // where the model's own position shows
    }
    shownPosition_.reset();
    const QPoint twips(left_.Twips(pixels.x()), topEdge_.Twips(pixels.y()));
    if (twips.x() == window_.Left() && twips.y() == window_.Top()) {
        return std::nullopt;
    }
    // Taken as mirrored already, so that the window is not moved back meanwhile.
    mirroredLeft_ = twips.x();
    mirroredTop_ = twips.y();
    return twips;
}

std::optional<forms::WindowState> WindowMirror::UserState() {
    const forms::WindowState state = top_.isMinimized()   ? forms::WindowState::Minimized
                                     : top_.isMaximized() ? forms::WindowState::Maximized
                                                          : forms::WindowState::Normal;
    if (state == window_.State()) {
        return std::nullopt;
    }
    mirroredState_ = state;
    return state;
}

}  // namespace zemorix::desktop
