#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QTimer>

#include "app/program.h"
#include "desktop/application_setup.h"
#include "desktop/command_menu.h"
#include "desktop/delivery_boundary.h"
#include "desktop/desktop_preferences.h"
#include "desktop/history_buttons.h"
#include "desktop/memory_return.h"
#include "desktop/modal_dialog_host.h"
#include "desktop/page_printer.h"
#include "desktop/qt_clipboard.h"
#include "desktop/status_note.h"
#include "desktop/window_view.h"
#include "forms/window.h"
#include "shell/form1.h"
#include "store/data_folder.h"

class QLabel;

namespace zemorix::desktop {

// The main window is shown by the view of any window.
using MainWindowView = WindowView;

// Shows a start-up failure: one critical message box titled with the window's name.
void ShowStartupFailure(const std::string& message);

// The program as it runs: the desktop (screen, clipboard, modal dialogs), Form1 on the
// databases in the program folder, and its view, with printing and the banner's menu added to
// the main window. main() and the GUI tests set up through this one class. With preferences,
// the page zoom, the place the user gave the main window, the recent pages and the favourites
// are kept between runs.
class DesktopSession {
  public:
    using FailureReporter = std::function<void(const std::string& message)>;

    // On the sample in the program folder only (the tests' default).
    explicit DesktopSession(std::string programFolder, DesktopPreferences* preferences = nullptr);
    // On the first data folder of `roots` that exists (store::ChooseDataFolder), as the program.
    DesktopSession(store::DataRoots roots, DesktopPreferences* preferences);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Builds the window and loads it. When the databases cannot be opened, reports the
    // message, keeps nothing and returns false: the window is never shown.
    bool Start(const FailureReporter& report = ShowStartupFailure);
    // Shows the window and makes it active (the model then focuses the search entry); then
    // gives it the size and place the user left it in, as the user's own resize and move.
    void Show();

    shell::Form1& Form() { return program_->Form1(); }
    app::Program& Program() { return *program_; }
    // The note that tells what a command did (the favourite marked or unmarked).
    StatusNote& Note() { return *note_; }
    WindowView& View() { return *view_; }
    // Printing and saving the page as PDF (Ctrl+P, Ctrl+Shift+S).
    PagePrinter& Printer() { return *printer_; }
    // The banner's menu button (F10, Alt+M).
    CommandMenu& Menu() { return *menu_; }
    QtClipboard& Clipboard() { return clipboard_; }

    // Whether the last Start failed on an original Jet file in the data folder.
    bool FoundOriginalFiles() const { return foundOriginalFiles_; }
    const store::DataRoots& Roots() const { return roots_; }
    // The import window ("导入数据…"), "恢复上一版数据" and "关于", as the menu opens them.
    void OpenImport();
    void RestorePrevious();
    void ShowAbout();
    // The data folder changed: the window is built again on the data now chosen, in the size
    // and place it had, and opens on its start page; nothing of the old data stays cached.
    void ReopenData();
    // The mark of sample data in the banner (nullptr while the data is real).
    QLabel* SampleMark() const { return sampleMark_; }

  private:
    void RememberPlace();
    // Lets go of the window and the program, as at the end.
    void Close();
    void ShowSampleMark();
    // Printing, saving as PDF and the menu, in the main window.
    void AddMainWindowCommands();
    // Back and forward, the recent pages and the status note, once the view exists.
    void AttachHistory();

    store::DataRoots roots_;
    std::string programFolder_;
    bool foundOriginalFiles_ = false;
    QLabel* sampleMark_ = nullptr;  // a child of the view's banner
    DesktopPreferences* preferences_;
    QtClipboard clipboard_;
    DeliveryBoundary boundary_;
    ModalDialogHost modalHost_{boundary_};
    forms::Desktop desktop_;
    std::unique_ptr<app::Program> program_;
    std::unique_ptr<WindowView> view_;
    std::unique_ptr<PagePrinter> printer_;
    CommandMenu* menu_ = nullptr;  // a child of the view's banner
    std::unique_ptr<UserActions> mouseActions_;
    std::unique_ptr<HistoryButtons> historyButtons_;
    std::unique_ptr<StatusNote> note_;
    std::unique_ptr<MemoryReturn> memoryReturn_;
    int settleHook_ = -1;
    // Asks the program for the outcome of its work beside the user's (the full-text index's
    // check or rebuild) while any runs.
    QTimer* backgroundPump_ = nullptr;
};

}  // namespace zemorix::desktop
