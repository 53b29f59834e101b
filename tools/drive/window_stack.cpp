/*
 * Keeps the open windows as a stack of entries, each a window and the code to run when it closes.
 * OpenMain and ShowModal push, load and activate; CloseFront and CloseUnloaded pop, then Closed
 * runs that code and reactivates the new top.
 */
#include "drive/window_stack.h"

#include "forms/web_view.h"

namespace zemorix::drive {

void WindowStack::LoadAndActivate(forms::Window& window) {
    window.Load();
    window.SetVisible(true);
    for (forms::Control* control : window.Controls()) {
        auto* view = dynamic_cast<forms::WebView*>(control);
        if (view != nullptr && view->BlankRequested()) {
            view->DocumentLoaded();
        }
    }
    window.Activate();
}

void WindowStack::OpenMain(forms::Window& window) {
    // Pushed before loading so the window counts as open and in front during its own load; a
    // throwing load pops it again, leaving the stack as it was.
    open_.push_back({&window, nullptr});
    try {
        LoadAndActivate(window);
    } catch (...) {
        open_.pop_back();
        throw;
    }
}

void WindowStack::ShowModal(forms::Window& window, std::function<void()> whenClosed) {
    open_.push_back({&window, std::move(whenClosed)});
    try {
        LoadAndActivate(window);
    } catch (...) {
        open_.pop_back();
        throw;
    }
}

void WindowStack::CloseFront() {
    if (open_.empty()) {
        return;
    }
    // Copied before the pop, which destroys the entry and its whenClosed.
    const Open closing = open_.back();
    open_.pop_back();
    closing.window->Unload();
    Closed(closing);
}

void WindowStack::CloseUnloaded() {
    // Stops at one entry, so the main window never leaves here; a whenClosed that hides the next
    // window sends it out in the same call.
    while (open_.size() > 1 && !open_.back().window->Visible()) {
        const Open closing = open_.back();
        open_.pop_back();
        Closed(closing);
    }
}

void WindowStack::Closed(const Open& closing) {
    // The window behind comes to the front even when the rest of the handler fails.
    auto activateBehind = [this] {
        if (!open_.empty()) {
            open_.back().window->Activate();
        }
    };
    try {
        if (closing.whenClosed) {
            closing.whenClosed();
        }
    } catch (...) {
        activateBehind();
        throw;
    }
    activateBehind();
}

bool WindowStack::IsOpen(const forms::Window& window) const {
    for (const Open& open : open_) {
        if (open.window == &window) {
            return true;
        }
    }
    return false;
}

forms::Window* WindowStack::Front() const {
    return open_.empty() ? nullptr : open_.back().window;
}

std::string WindowStack::Names() const {
    std::string names;
    for (const Open& open : open_) {
        names += (names.empty() ? "" : " ") + open.window->Name();
    }
    return names;
}

}  // namespace zemorix::drive
