#include "desktop/desktop_session.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <exception>
#include <filesystem>

#include "store/medical_databases.h"

namespace zemorix::desktop {
namespace {

// The program folder before QApplication can tell it.
std::filesystem::path ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(".") : self.parent_path();
}

forms::Screen PrimaryScreen() {
    forms::Screen screen;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        screen.Width = primary->geometry().width() * forms::kTwipsPerPixel;
        screen.Height = primary->geometry().height() * forms::kTwipsPerPixel;
    }
    return screen;
}

}  // namespace

void PrepareProcess() {
    if (!qEnvironmentVariableIsSet("FONTCONFIG_FILE")) {
        const std::filesystem::path config = ExecutableFolder() / kFontConfigFileName;
        std::error_code error;
        if (std::filesystem::is_regular_file(config, error)) {
            qputenv("FONTCONFIG_FILE", QByteArray::fromStdString(config.string()));
        }
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void ShowStartupFailure(const std::string& message) {
    QMessageBox::critical(nullptr, QString::fromUtf8(shell::kMainWindowTitle),
                          QString::fromStdString(message));
}

DesktopSession::DesktopSession(std::string programFolder)
    : programFolder_(std::move(programFolder)) {}

DesktopSession::~DesktopSession() {
    // The view lets go of the model's observers before the model goes.
    view_.reset();
    program_.reset();
}

bool DesktopSession::Start(const FailureReporter& report) {
    desktop_.screen = PrimaryScreen();
    desktop_.clipboard = &clipboard_;
    desktop_.modalHost = &modalHost_;
    program_ = std::make_unique<app::Program>(
        desktop_,
        [folder = programFolder_] { return store::MedicalDatabases::OpenInProgramFolder(folder); },
        app::Program::ImageFolderIn(programFolder_));
    // The view exists before Load so that it mirrors every step of the start-up.
    view_ = std::make_unique<WindowView>(program_->Form1(), boundary_);
    try {
        view_->RunModel([this] { program_->Form1().Load(); });
    } catch (const std::exception& error) {
        view_.reset();
        program_.reset();
        report(error.what());
        return false;
    }
    return true;
}

void DesktopSession::Show() {
    view_->show();
    view_->raise();
    view_->activateWindow();
}

}  // namespace zemorix::desktop
