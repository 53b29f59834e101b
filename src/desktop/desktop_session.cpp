#include "desktop/desktop_session.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "app/command_catalogue.h"
#include "app/data_import.h"
#include "desktop/import_dialog.h"
#include "store/medical_databases.h"
#include "store/store_error.h"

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
    : DesktopSession(store::DataRoots{{}, {}, {}, false, std::move(programFolder)}, preferences) {}

DesktopSession::DesktopSession(store::DataRoots roots, DesktopPreferences* preferences)
    : roots_(std::move(roots)), programFolder_(roots_.programFolder), preferences_(preferences) {
    modalHost_.SetPreferences(preferences_);
}

DesktopSession::~DesktopSession() {
    Close();
}

void DesktopSession::Close() {
    if (settleHook_ >= 0) {
        boundary_.RemoveIdleHook(settleHook_);
        settleHook_ = -1;
    }
    sampleMark_ = nullptr;  // children of the view's banner, gone with it
    menu_ = nullptr;
    memoryReturn_.reset();
    historyButtons_.reset();
    mouseActions_.reset();
    if (program_ != nullptr) {
        program_->Form1().StatusObserver = nullptr;
    }
    note_.reset();
    // The views let go of the model's observers before the model goes.
    modalHost_.DropReady();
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
    foundOriginalFiles_ = false;
    program_ = std::make_unique<app::Program>(
        desktop_, [roots = roots_] { return store::MedicalDatabases::OpenChosen(roots); },
        app::Program::ImageFolderIn(programFolder_), preferences_);
    // The view exists before Load so that it mirrors every step of the start-up.
    view_ = std::make_unique<WindowView>(program_->Form1(), boundary_);
    view_->SetPreferences(preferences_);
    QObject::connect(view_.get(), &WindowView::Closed, [this] { RememberPlace(); });
    AddMainWindowCommands();
    try {
        view_->RunModel([this] { program_->Form1().Load(); });
    } catch (const std::exception& error) {
        const auto* startup = dynamic_cast<const store::StartupError*>(&error);
        foundOriginalFiles_ = startup != nullptr && startup->OriginalFile();
        menu_ = nullptr;
        printer_.reset();
        view_.reset();
        program_.reset();
        report(error.what());
        return false;
    }
    AttachHistory();
    ShowSampleMark();
    return true;
}

void DesktopSession::ShowSampleMark() {
    if (!program_->Form1().SampleData) {
        return;
    }
    // Under the navigation entries, in the banner's free strip: seen, not only a tool tip.
    QWidget& banner = *view_->WidgetOf(program_->Form1().Picture1);
    sampleMark_ = new QLabel(QString::fromUtf8(shell::kSampleDataMark), &banner);
    sampleMark_->setObjectName(QStringLiteral("SampleMark"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9);
    font.setBold(true);
    sampleMark_->setFont(font);
    sampleMark_->setStyleSheet(QStringLiteral("color: #fff36b; background: transparent;"));
    sampleMark_->setToolTip(QStringLiteral(
        "程序正在使用自带的示例数据，内容不是真实的临床资料，不能作为诊疗或用药依据。"
        "请从菜单选择“导入数据…”导入本单位的数据。"));
    sampleMark_->adjustSize();
    const int navigationBottom = (program_->Form1().Label1.Top() +
                                  program_->Form1().Label1.Height() + forms::kTwipsPerPixel - 1) /
                                 forms::kTwipsPerPixel;
    sampleMark_->move(program_->Form1().Label1.Left() / forms::kTwipsPerPixel,
                      std::max(navigationBottom + 1, banner.height() - sampleMark_->height() - 1));
    sampleMark_->show();
    sampleMark_->raise();
}

void DesktopSession::OpenImport() {
    if (view_ == nullptr) {
        return;
    }
    auto* dialog = new ImportDialog(view_.get(), roots_, app::FindImporter(programFolder_));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ImportDialog> open(dialog);
    QObject::connect(dialog, &ImportDialog::DataChanged, dialog, [this, open] {
        // Once the user has read that it is done: the window is built again on the new data.
        const QString outcome = open != nullptr ? open->StateLine().text() : QString();
        QTimer::singleShot(0, [this, open, outcome] {
            if (open != nullptr) {
                open->close();
            }
            ReopenData();
            if (program_ != nullptr) {
                program_->Form1().SetStatus(outcome.toStdString());
            }
        });
    });
    dialog->open();
}

void DesktopSession::RestorePrevious() {
    if (program_ == nullptr) {
        return;
    }
    if (RestorePreviousData(view_.get(), roots_, program_->Form1().Databases().Origin().place,
                            app::FindImporter(programFolder_))) {
        ReopenData();
        if (program_ != nullptr) {
            program_->Form1().SetStatus("已换回上一版数据。" + program_->Form1().TitleNote());
        }
    }
}

void DesktopSession::ShowAbout() {
    if (program_ == nullptr) {
        return;
    }
    app::AboutFacts facts = app::FactsOf(program_->Form1().Databases());
    facts.settingsFile =
        preferences_ != nullptr ? preferences_->FileName() : std::string("（本次运行不保存设置）");
    QMessageBox about(QMessageBox::Information, QStringLiteral("关于 Zemorix"),
                      QString::fromStdString(app::AboutText(facts)), QMessageBox::Ok, view_.get());
    about.setObjectName(QStringLiteral("AboutBox"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    about.setFont(font);
    about.setTextInteractionFlags(Qt::TextSelectableByMouse);
    about.exec();
}

void DesktopSession::ReopenData() {
    if (view_ == nullptr) {
        return;
    }
    RememberPlace();
    const QRect shown = view_->geometry();
    Close();
    if (!Start()) {
        QCoreApplication::exit(1);
        return;
    }
    Show();
    if (preferences_ == nullptr) {
        view_->setGeometry(shown);
    }
}

void DesktopSession::AddMainWindowCommands() {
    WindowKeyboard& keyboard = view_->Keyboard();
    printer_ = std::make_unique<PagePrinter>(*view_, *view_->WebBrowser(), program_->Form1());
    keyboard.Bind(app::command::kPrint, [this] { printer_->Print(); });
    keyboard.Bind(app::command::kSavePdf, [this] { printer_->SaveAsPdf(); });
    menu_ = new CommandMenu(*view_->WidgetOf(program_->Form1().Picture1), keyboard);
    menu_->SetEntries({{app::command::kImport, [this] { OpenImport(); }},
                       {app::command::kRestore, [this] { RestorePrevious(); }},
                       {app::command::kAbout, [this] { ShowAbout(); }}});
    view_->KeepOnTop(*menu_);
    keyboard.Bind(app::command::kOpenMenu, [this] { menu_->Open(); });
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
    // The compatibility and special-population windows open from the main window at any
    // moment: their views are made ahead, so that they appear at once.
    constexpr int kWindowsAheadAfterShownMs = 2000;
    QTimer::singleShot(kWindowsAheadAfterShownMs, view_.get(), [this] {
        modalHost_.KeepReady(program_->Form2());
        modalHost_.KeepReady(program_->Form3());
    });
    if (program_->Form1().SampleData) {
        program_->Form1().SetStatus(
            "正在使用示例数据（非真实临床资料）。要使用本单位的数据，请从菜单选择“导入数据…”。");
    }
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
    backgroundPump_ = new QTimer(view_.get());
    backgroundPump_->setInterval(150);
    QObject::connect(backgroundPump_, &QTimer::timeout, view_.get(), [this] {
        if (program_ == nullptr || boundary_.ModelRunning()) {
            return;
        }
        bool working = false;
        boundary_.RunModel([this, &working] { working = program_->PumpBackgroundWork(); });
        if (!working) {
            backgroundPump_->stop();
        }
    });
    settleHook_ = boundary_.AddIdleHook([this] {
        if (program_ != nullptr) {
            program_->Settle();
            if (!backgroundPump_->isActive() && program_->PumpBackgroundWork()) {
                backgroundPump_->start();
            }
        }
    });
    // A failed action never leaves the page before it under the name it set.
    boundary_.SetFailureHook([this](const std::string& message) {
        if (program_ != nullptr) {
            program_->ActionFailed(message);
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
