#include "desktop/desktop_session.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "store/medical_databases.h"

namespace zemorix::desktop {
namespace {

forms::Screen PrimaryScreen() {
    forms::Screen screen;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        screen.Width = primary->geometry().width() * forms::kTwipsPerPixel;
        screen.Height = primary->geometry().height() * forms::kTwipsPerPixel;
    }
    return screen;
}

}  // namespace

void ShowStartupFailure(const std::string& message) {
    QMessageBox::critical(nullptr, QString::fromUtf8(shell::kMainWindowTitle),
                          QString::fromStdString(message));
}

DesktopSession::DesktopSession(std::string programFolder, DesktopPreferences* preferences)
    : programFolder_(std::move(programFolder)), preferences_(preferences) {
    modalHost_.SetPreferences(preferences_);
}

DesktopSession::~DesktopSession() {
    if (settleHook_ >= 0) {
        boundary_.RemoveIdleHook(settleHook_);
    }
    memoryReturn_.reset();
    historyButtons_.reset();
    mouseActions_.reset();
    if (program_ != nullptr) {
        program_->Form1().StatusObserver = nullptr;
    }
    note_.reset();
    // The view lets go of the model's observers before the model goes.
    printer_.reset();
    view_.reset();
    program_.reset();
}

bool DesktopSession::Start(const FailureReporter& report) {
    desktop_.screen = PrimaryScreen();
    // On a small screen (a high scale factor) the user can still drag the window down to what
    // the free area holds.
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        const QSize free = primary->availableGeometry().size() * forms::kTwipsPerPixel;
        desktop_.MinTrackWidth = std::min(desktop_.MinTrackWidth, free.width());
        desktop_.MinTrackHeight = std::min(desktop_.MinTrackHeight, free.height());
    }
    desktop_.clipboard = &clipboard_;
    desktop_.modalHost = &modalHost_;
    program_ = std::make_unique<app::Program>(
        desktop_,
        [folder = programFolder_] { return store::MedicalDatabases::OpenInProgramFolder(folder); },
        app::Program::ImageFolderIn(programFolder_), preferences_);
    // The view exists before Load so that it mirrors every step of the start-up.
    view_ = std::make_unique<WindowView>(program_->Form1(), boundary_);
    view_->SetPreferences(preferences_);
    QObject::connect(view_.get(), &WindowView::Closed, [this] { RememberPlace(); });
    AddMainWindowCommands();
    try {
        view_->RunModel([this] { program_->Form1().Load(); });
    } catch (const std::exception& error) {
        printer_.reset();
        view_.reset();
        program_.reset();
        report(error.what());
        return false;
    }
    AttachHistory();
    return true;
}

void DesktopSession::AddMainWindowCommands() {
    WindowKeyboard& keyboard = view_->Keyboard();
    printer_ = std::make_unique<PagePrinter>(*view_, *view_->WebBrowser(), program_->Form1());
    keyboard.AddCommand({QStringLiteral("Ctrl+P")}, QStringLiteral("打印页面…"),
                        [this] { printer_->Print(); });
    keyboard.AddCommand({QStringLiteral("Ctrl+Shift+S")}, QStringLiteral("将页面另存为 PDF…"),
                        [this] { printer_->SaveAsPdf(); });
    menu_ = new CommandMenu(*view_->WidgetOf(program_->Form1().Picture1), keyboard);
    view_->KeepOnTop(*menu_);
    keyboard.AddCommand(CommandMenu::OpeningKeys(), {}, [this] { menu_->Open(); });
}

void DesktopSession::Show() {
    view_->show();
    view_->raise();
    view_->activateWindow();
    if (preferences_ != nullptr) {
        view_->RestoreUserPlace(preferences_->MainWindowPlace());
    }
    // The checks of the derived tables read the large files through: begun once the window is
    // on screen, they leave both cores to the first frame.
    constexpr int kChecksAfterShownMs = 500;
    QTimer::singleShot(kChecksAfterShownMs, view_.get(),
                       [this] { program_->Form1().Databases().StartDerivedChecks(); });
    // Then, with the checks done, the rows that a first choice would read (tens of thousands of
    // drugs at a real reference's size) are read while the user is still looking.
    constexpr int kReadAheadAfterShownMs = 1500;
    QTimer::singleShot(kReadAheadAfterShownMs, view_.get(),
                       [this] { program_->Form1().Query().ReadAhead(); });
}

void DesktopSession::AttachHistory() {
    mouseActions_ = std::make_unique<UserActions>(program_->Form1(), *view_, boundary_);
    historyButtons_ = std::make_unique<HistoryButtons>(*view_, *mouseActions_);
    note_ = std::make_unique<StatusNote>(*view_);
    program_->Form1().StatusObserver = [this] {
        note_->Show(QString::fromStdString(program_->Form1().Status()));
    };
    // Each delivered action ends with the model idle: the place the main window shows then is
    // a step of back and forward.
    settleHook_ = boundary_.AddIdleHook([this] {
        if (program_ != nullptr) {
            program_->Settle();
        }
    });
    memoryReturn_ = std::make_unique<MemoryReturn>(boundary_);
}

void DesktopSession::RememberPlace() {
    if (preferences_ != nullptr && view_ != nullptr) {
        preferences_->SetMainWindowPlace(view_->UserPlace());
    }
}

}  // namespace zemorix::desktop
