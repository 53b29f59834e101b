#pragma once

#include <functional>
#include <memory>
#include <set>
#include <unordered_map>

#include "desktop/delivery_boundary.h"
#include "desktop/desktop_preferences.h"
#include "forms/window.h"

namespace zemorix::desktop {

class WindowView;

// Shows a window of the model as a modal dialog of its own, with its own web view: loads it,
// shows it, and runs a nested event loop in which the user works with the dialog while no
// other window takes input. When the dialog closes, the window is unloaded (unless the model
// has unloaded it already) and the rest of the handler that opened it runs.
class ModalDialogHost : public forms::ModalHost {
  public:
    explicit ModalDialogHost(DeliveryBoundary& boundary);
    ~ModalDialogHost() override;

    void ShowModal(forms::Window& window, std::function<void()> whenClosed) override;
    // The dialogs' pages take the remembered zoom and keep a change of it (nullptr: neither).
    void SetPreferences(DesktopPreferences* preferences) { preferences_ = preferences; }

    // Keeps a view of `window` made ahead, hidden, its blank page started: opening the window
    // then costs neither its widgets nor a page engine's start. The view is kept between
    // openings: closed, it is hidden and its page emptied, and it shows the next opening.
    void KeepReady(forms::Window& window);
    // Lets go of the views made ahead and of the windows they were for (before those go away).
    void DropReady();

  private:
    std::unique_ptr<WindowView> MakeView(forms::Window& window);
    // The view kept for `window` for its next opening, or nullptr.
    std::unique_ptr<WindowView> TakeReady(forms::Window& window);
    // Puts a closed view of a kept window away for the next opening.
    void PutAway(forms::Window& window, std::unique_ptr<WindowView> view);

    DeliveryBoundary& boundary_;
    DesktopPreferences* preferences_ = nullptr;
    std::set<forms::Window*> keptReady_;
    std::unordered_map<forms::Window*, std::unique_ptr<WindowView>> ready_;
};

}  // namespace zemorix::desktop
