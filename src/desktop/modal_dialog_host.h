#pragma once

#include <functional>

#include "desktop/delivery_boundary.h"
#include "desktop/desktop_preferences.h"
#include "forms/window.h"

namespace zemorix::desktop {

// Shows a window of the model as a modal dialog of its own, with its own web view: loads it,
// shows it, and runs a nested event loop in which the user works with the dialog while no
// other window takes input. When the dialog closes, the window is unloaded (unless the model
// has unloaded it already) and the rest of the handler that opened it runs.
class ModalDialogHost : public forms::ModalHost {
  public:
    explicit ModalDialogHost(DeliveryBoundary& boundary) : boundary_(boundary) {}

    void ShowModal(forms::Window& window, std::function<void()> whenClosed) override;
    // The dialogs' pages take the remembered zoom and keep a change of it (nullptr: neither).
    void SetPreferences(DesktopPreferences* preferences) { preferences_ = preferences; }

  private:
    DeliveryBoundary& boundary_;
    DesktopPreferences* preferences_ = nullptr;
};

}  // namespace zemorix::desktop
