#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms/window.h"

namespace zemorix::drive {

// The open windows of a headless run, in opening order; the last one is in front and takes
// the user's actions. It shows the secondary windows modally: such a window stays open until
// the script closes it, and only then does the rest of the handler that opened it run.
class WindowStack : public forms::ModalHost {
  public:
    // Opens the main window: its load (which may throw), its blank page, its activation.
    void OpenMain(forms::Window& window);

    void ShowModal(forms::Window& window, std::function<void()> whenClosed) override;

    // Closes the window in front: its unload, then the rest of the handler that opened it;
    // the window behind it comes to the front again.
    void CloseFront();
    // A window in front that the model itself has unloaded (hidden) leaves the stack, and the
    // rest of the handler that opened it runs, as the desktop's modal host does.
    void CloseUnloaded();

    bool IsOpen(const forms::Window& window) const;
    // The window in front; nullptr when every window is closed.
    forms::Window* Front() const;
    // The names of the open windows in opening order, separated by one blank.
    std::string Names() const;

  private:
    struct Open {
        forms::Window* window;
        std::function<void()> whenClosed;
    };
    // Load, then the blank page arrives at once, then the window comes to the front.
    static void LoadAndActivate(forms::Window& window);
    // After `closing` has left the stack: the rest of its opener's handler, then the window
    // behind comes to the front.
    void Closed(const Open& closing);

    std::vector<Open> open_;
};

}  // namespace zemorix::drive
