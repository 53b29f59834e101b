/*
 * Window's setters store a new value only when it differs from the current one and then tell the
 * view through Observer, so a repeated call with the same value raises nothing. Resize and
 * SetState also raise ResizeEvent. SetFocus raises FocusObserver, then LostFocus on the old
 * control, then GotFocus on the new one. The stacking order is a bottom-first vector that Restack
 * reorders. Modal showing is handed to the desktop's ModalHost.
 */
#include "forms/window.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zemorix::forms {

void Window::ShowModal(std::function<void()> whenClosed) {
    // With no host, the window would never be shown and `whenClosed` would never run, so the call
    // throws instead of returning quietly.
    if (desktop_.modalHost == nullptr) {
        throw std::logic_error("no host for the modal window " + name_);
    }
    desktop_.modalHost->ShowModal(*this, std::move(whenClosed));
}

void Window::BeginUserDrag() {
    if (DragObserver) {
        DragObserver();
    }
}

void Window::SetCaption(std::string caption) {
    if (caption == caption_) {
        return;
    }
    caption_ = std::move(caption);
    if (Observer) {
        Observer();
    }
}

void Window::SetTitleNote(std::string note) {
    if (note == titleNote_) {
        return;
    }
    titleNote_ = std::move(note);
    if (Observer) {
        Observer();
    }
}

void Window::MoveWindow(int left, int top) {
    if (left == left_ && top == top_) {
        return;
    }
    left_ = left;
    top_ = top;
    if (Observer) {
        Observer();
    }
}

void Window::CenterOnScreen() {
    // Example: screen width 15361 and window width 12600 give 2761 / 2 = 1380.5, which lrint in
    // the default rounding mode turns into 1380 (half to even). A window wider than the screen
    // gets a negative left.
    const float left = (static_cast<float>(desktop_.screen.Width) - static_cast<float>(width_)) / 2;
    const float top =
        (static_cast<float>(desktop_.screen.Height) - static_cast<float>(height_)) / 2;
    MoveWindow(static_cast<int>(std::lrint(left)), static_cast<int>(std::lrint(top)));
}

void Window::Resize(int width, int height) {
    if (width == width_ && height == height_) {
        return;
    }
    width_ = width;
    height_ = height;
    if (Observer) {
        Observer();
    }
    // Observer runs first, so the view already holds the new size when a ResizeEvent handler lays
    // out the controls.
    if (ResizeEvent) {
        ResizeEvent();
    }
}

void Window::UserResize(int width, int height) {
    // Each side is clamped separately: a width below MinTrackWidth becomes MinTrackWidth, and a
    // height that is large enough passes through unchanged.
    Resize(std::max(width, desktop_.MinTrackWidth), std::max(height, desktop_.MinTrackHeight));
}

void Window::SetVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
    if (Observer) {
        Observer();
    }
}

void Window::SetState(WindowState state) {
    if (state == state_) {
        return;
    }
    state_ = state;
    if (Observer) {
        Observer();
    }
    // Minimizing and restoring change the window's size as the window system reports it.
    if (ResizeEvent) {
        ResizeEvent();
    }
}

void Window::SetFocus(Control& control) {
    if (focus_ == &control) {
        return;
    }
    // The old control is kept before focus_ changes, so LostFocus reaches it while FocusObserver
    // already sees the new Focus().
    Control* previous = focus_;
    focus_ = &control;
    if (FocusObserver) {
        FocusObserver();
    }
    if (previous != nullptr && previous->LostFocus) {
        previous->LostFocus();
    }
    if (control.GotFocus) {
        control.GotFocus();
    }
}

bool Window::LiesOver(const Control& upper, const Control& lower) const {
    const auto at = [this](const Control& c) {
        return std::find(stacking_.begin(), stacking_.end(), &c);
    };
    // Both positions come from the bottom-first stacking_ vector, so the later iterator is the
    // higher control.
    return at(upper) > at(lower);
}

bool Window::Restack(Control& control, bool toTop) {
    const auto at = std::find(stacking_.begin(), stacking_.end(), &control);
    // Returns false with nothing changed when the control is not registered or already sits at the
    // requested end.
    if (at == stacking_.end() || (toTop ? at + 1 == stacking_.end() : at == stacking_.begin())) {
        return false;
    }
    // Erase, then reinsert at one end. Example: [A, B, C] with Restack(A, true) becomes [B, C, A].
    stacking_.erase(at);
    if (toTop) {
        stacking_.push_back(&control);
    } else {
        stacking_.insert(stacking_.begin(), &control);
    }
    return true;
}

Control* Window::Find(const std::string& name) const {
    // Linear search in creation order; with duplicate names the earliest control is returned.
    for (Control* control : controls_) {
        if (control->Name() == name) {
            return control;
        }
    }
    return nullptr;
}

}  // namespace zemorix::forms
