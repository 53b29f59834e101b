/*
 * Turns what the window system does to one top-level window into model calls: a user size or
 * position that the mirror converts becomes UserResize or UserMove, a state change becomes
 * SetState, and a close becomes Unload. Each call reaches the model through the actions queue. A
 * size or position is noted in the mirror only while the window is in its normal state. Focus
 * changes across the program decide when the model hears Activate.
 */
#include "desktop/window_input.h"

#include <QApplication>
#include <QWindow>

namespace zemorix::desktop {

WindowInput::WindowInput(forms::Window& window, QWidget& top, UserActions& actions,
                         WindowMirror& mirror)
    : window_(window), top_(top), actions_(actions), mirror_(mirror) {
    // `this` as context ends the connection when this object goes.
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow* focused) { OnFocusWindowChanged(focused); });
}

void WindowInput::BackgroundMouseMove() {
    if (window_.MouseMove) {
        actions_.DeliverNow(window_.MouseMove);
    }
}

void WindowInput::Resized(QSize client) {
    const std::optional<WindowMirror::OuterSize> size = mirror_.UserSize(client);
    // When the mirror yields no size, the model hears nothing of this resize.
    if (!size) {
        return;
    }
    // Only a normal-state size is noted, so maximized or minimized geometry never replaces it.
    if (top_.windowState() == Qt::WindowNoState) {
        mirror_.NoteUserSize(client);
    }
    actions_.DeliverWindowChange([this, size = *size] {
        // `change` lives exactly as long as the model's UserResize call.
        WindowMirror::UserChange change(mirror_);
        window_.UserResize(size.width, size.height);
    });
}

void WindowInput::Moved(QPoint pixels) {
    if (actions_.Boundary().ModelRunning()) {
        return;  // the model's own move
    }
    // A drag by the title bar or the banner: the model learns where the window now is.
    const std::optional<QPoint> twips = mirror_.UserPosition(pixels);
    if (!twips) {
        return;
    }
    if (top_.windowState() == Qt::WindowNoState) {
        mirror_.NoteUserPosition(pixels);
    }
    actions_.DeliverWindowChange([this, twips = *twips] {
        WindowMirror::UserChange change(mirror_);
        window_.UserMove(twips.x(), twips.y());
    });
}

void WindowInput::StateChanged() {
    const std::optional<forms::WindowState> state = mirror_.UserState();
    if (state) {
        // No state from the mirror means nothing is delivered.
        actions_.DeliverWindowChange([this, state = *state] { window_.SetState(state); });
    }
}

void WindowInput::Close() {
    actions_.DeliverWindowChange([this] { window_.Unload(); });
}

void WindowInput::OnFocusWindowChanged(QWindow* window) {
    if (window == nullptr) {
        return;  // another program became active: coming back from it is no Activate
    }
    // The focused window is matched against every top-level widget; `owner` stays null if none has
    // it.
    if (window != top_.windowHandle()) {
        const QWidget* owner = nullptr;
        for (const QWidget* topLevel : QApplication::topLevelWidgets()) {
            if (topLevel->windowHandle() == window) {
                owner = topLevel;
            }
        }
        // A message box in between (a failure report) leaves it as it was.
        if (IsWindowView(owner)) {
            otherFormWasActive_ = true;
        }
        return;
    }
    // The first focus activates; afterwards only a return from another window view does: form A,
    // then form B (flag set), then A again gives Activate, while A, then a message box, then A
    // gives none.
    const bool activate = !activatedOnce_ || otherFormWasActive_;
    activatedOnce_ = true;
    otherFormWasActive_ = false;
    if (activate) {
        actions_.Deliver([this] { window_.Activate(); });
    }
}

}  // namespace zemorix::desktop
