#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms/clipboard.h"
#include "forms/control.h"
#include "forms/screen.h"

namespace zemorix::forms {

enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

class Window;

// Shows windows modally: the desktop view as a nested dialog, the script driver as a window
// that stays open until the script closes it. The host loads the window, shows it and brings
// it to the front (Activate); when the user closes it, the host unloads it and then runs
// `whenClosed`, the rest of the handler that opened it, and the window behind comes to the
// front again (its Activate).
class ModalHost {
  public:
    virtual ~ModalHost() = default;
    virtual void ShowModal(Window& window, std::function<void()> whenClosed) = 0;
};

// What a window's surroundings provide: the screen, the clipboard, modal showing and the
// frame size.
struct Desktop {
    Screen screen;
    Clipboard* clipboard = nullptr;
    ModalHost* modalHost = nullptr;
    // Outer size minus inner size, in twips.
    int FrameWidth = 120;
    int FrameHeight = 450;
    // The smallest outer size a user can drag the main window to, in twips.
    int MinTrackWidth = 420 * kTwipsPerPixel;
    int MinTrackHeight = 550 * kTwipsPerPixel;
};

// A command of a window reached by a key, beside its controls: `keys` as the keyboard names it
// ("Ctrl+R"), `title` what it does, in the user's words.
struct Shortcut {
    std::string name;  // how the program refers to it (the mouse's back button: "back")
    std::string keys;
    std::string title;
    std::function<void()> action;
};

// A top-level window: outer geometry in twips, the inner (scale) size, focus, and the
// window events. Its controls register themselves on construction.
class Window {
  public:
    Window(std::string name, Desktop& desktop) : name_(std::move(name)), desktop_(desktop) {}
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& Name() const { return name_; }
    Desktop& Surroundings() const { return desktop_; }

    // Window events, as the window system raises them: Load when the window is created and
    // shown, Activate when it becomes the foreground window, Unload when it closes.
    virtual void Load() {}
    virtual void Activate() {}
    virtual void Unload() {}

    // Shows this window modally (see ModalHost); `whenClosed` runs after it has closed.
    void ShowModal(std::function<void()> whenClosed);

    // The user pressed on a handle of the window (its banner): the window system moves the
    // window with the pointer from here on, as if its title bar were dragged.
    void BeginUserDrag();
    // Tells the view that a drag of the window begins.
    std::function<void()> DragObserver;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // What the title bar shows after the caption (the edition of the data), leaving the
    // caption as the window's own; "" for nothing.
    const std::string& TitleNote() const { return titleNote_; }
    void SetTitleNote(std::string note);
    // The caption with the note: the title bar's text.
    std::string TitleShown() const {
        return titleNote_.empty() ? caption_ : caption_ + " — " + titleNote_;
    }

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int ScaleWidth() const { return width_ - desktop_.FrameWidth; }
    int ScaleHeight() const { return height_ - desktop_.FrameHeight; }
    void SetLeft(int left) { MoveWindow(left, top_); }
    void SetTop(int top) { MoveWindow(left_, top); }
    void MoveWindow(int left, int top);
    // left := (screen width - width) / 2, top likewise, in single precision, rounded as the
    // window system rounds a twip value (half to even).
    void CenterOnScreen();
    // A size change raises Resize.
    void SetWidth(int width) { Resize(width, height_); }
    void SetHeight(int height) { Resize(width_, height); }
    void Resize(int width, int height);
    // The user moved the window (dragged it by its title bar or the banner).
    void UserMove(int left, int top) { MoveWindow(left, top); }
    // A user's drag of the frame: never below the minimum tracking size.
    void UserResize(int width, int height);

    WindowState State() const { return state_; }
    void SetState(WindowState state);

    // Shown (between Load and Unload); a change is told to the view.
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // The control with the input focus (nullptr: none). Moving the focus raises LostFocus on
    // the old control, then GotFocus on the new one.
    Control* Focus() const { return focus_; }
    void SetFocus(Control& control);

    // The controls in the order they were created.
    const std::vector<Control*>& Controls() const { return controls_; }
    Control* Find(const std::string& name) const;
    void Register(Control& control) {
        controls_.push_back(&control);
        stacking_.push_back(&control);
    }
    // Which control lies over which, bottom first: a later control over an earlier one of the
    // same container (creation order, changed by BringToFront and SendToBack); a control's own
    // controls always lie over it.
    const std::vector<Control*>& Stacking() const { return stacking_; }
    // Whether `upper` lies over `lower`, two controls of the same container.
    bool LiesOver(const Control& upper, const Control& lower) const;
    // Moves `control` to the top (or the bottom) of the stacking order; false when it is
    // there already.
    bool Restack(Control& control, bool toTop);

    // The window's own key commands; the program adds them before the window is shown.
    std::vector<Shortcut> Shortcuts;

    // A short note to the user on what a command did ("已收藏：…"): the view shows it for a
    // moment; each note is told, even one with the same text as the last.
    const std::string& Status() const { return status_; }
    void SetStatus(std::string status) {
        status_ = std::move(status);
        if (StatusObserver) {
            StatusObserver();
        }
    }
    std::function<void()> StatusObserver;

    // Window events.
    std::function<void()> ResizeEvent;
    std::function<void()> MouseMove;
    // Tells the view about a change of the window's geometry, state, caption or visibility.
    std::function<void()> Observer;
    // Tells the view that the focus moved to Focus() (by code or by the user).
    std::function<void()> FocusObserver;

  private:
    std::string name_;
    Desktop& desktop_;
    std::string caption_;
    std::string titleNote_;
    std::string status_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    WindowState state_ = WindowState::Normal;
    bool visible_ = false;
    Control* focus_ = nullptr;
    std::vector<Control*> controls_;
    std::vector<Control*> stacking_;
};

}  // namespace zemorix::forms
