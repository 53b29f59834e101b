#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/program.h"
#include "desktop/delivery_boundary.h"
#include "desktop/modal_dialog_host.h"
#include "desktop/qt_clipboard.h"
#include "desktop/window_view.h"
#include "forms/window.h"
#include "shell/form1.h"

namespace zemorix::desktop {

// The main window is shown by the view of any window.
using MainWindowView = WindowView;

// The font configuration shipped beside the program.
inline constexpr const char* kFontConfigFileName = "zemorix-fonts.conf";

// What the process needs before QApplication exists: fontconfig pointed at the shipped file
// (unless FONTCONFIG_FILE is set already), so that Qt and the web engine's helper processes
// both find the Song face for "宋体"; and the shared GL contexts the web engine wants.
void PrepareProcess();

// Shows a start-up failure: one critical message box titled with the window's name.
void ShowStartupFailure(const std::string& message);

// The program as it runs: the desktop (screen, clipboard, modal dialogs), Form1 on the
// databases in the program folder, and its view. main() and the GUI tests set up through this one
// class.
class DesktopSession {
  public:
    using FailureReporter = std::function<void(const std::string& message)>;

    explicit DesktopSession(std::string programFolder);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Builds the window and loads it. When the databases cannot be opened, reports the
    // message, keeps nothing and returns false: the window is never shown.
    bool Start(const FailureReporter& report = ShowStartupFailure);
    // Shows the window and makes it active (the model then focuses the search entry).
    void Show();

    shell::Form1& Form() { return program_->Form1(); }
    WindowView& View() { return *view_; }
    QtClipboard& Clipboard() { return clipboard_; }

  private:
    std::string programFolder_;
    QtClipboard clipboard_;
    DeliveryBoundary boundary_;
    ModalDialogHost modalHost_{boundary_};
    forms::Desktop desktop_;
    std::unique_ptr<app::Program> program_;
    std::unique_ptr<WindowView> view_;
};

}  // namespace zemorix::desktop
