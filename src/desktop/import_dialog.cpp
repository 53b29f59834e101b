/*
 * Builds the modal import window and drives the separate importer program through QProcess. Start
 * turns the form into an app::ImportRequest, checks it, launches the importer with the arguments
 * built from it and feeds each line of its standard output and error into an app::ImportRun, which
 * gives the progress, the shown text and whether the run may still be cancelled. Finished reads
 * the last lines, settles the run and, once it reaches Done, disables Start and emits DataChanged.
 * process_ is non-null only while an importer runs, and Start, Cancel, reject and the destructor
 * all depend on that. RestorePreviousData runs the importer's restore synchronously after a
 * confirmation.
 */
#include "desktop/import_dialog.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zemorix::desktop {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Each argument becomes one list entry, so a path containing spaces reaches the importer as a
// single argument.
QStringList Arguments(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << Q(argument);
    }
    return list;
}

// How long the destructor and the restore wait for the importer to end: 10000 ms, that is 10 s.
constexpr int kImporterStopMs = 10000;

}  // namespace

ImportDialog::ImportDialog(QWidget* parent, const store::DataRoots& roots,
                           const std::string& importer)
    : QDialog(parent),
      roots_(roots),
      importer_(importer),
      source_(new QLineEdit(this)),
      key_(new QLineEdit(this)),
      keyFile_(new QLineEdit(this)),
      forMe_(new QRadioButton(this)),
      forEveryone_(new QRadioButton(this)),
      hidden_(new QLabel(this)),
      progress_(new QProgressBar(this)),
      state_(new QLabel(this)),
      start_(new QPushButton(QStringLiteral("开始导入"), this)),
      cancel_(new QPushButton(QStringLiteral("关闭"), this)) {
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("导入数据"));
    setModal(true);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    setFont(font);

    auto* intro = new QLabel(
        QStringLiteral("把本单位的原始数据库（ktrx02.dat、ktrx03.dat、ktrx04.dat）导入本程序。"
                       "导入完成并检查无误后，新数据一次换下正在使用的数据；导入前的数据保留一份，"
                       "可从菜单“恢复上一版数据”换回。"),
        this);
    intro->setWordWrap(true);

    auto* form = new QGridLayout;
    source_->setPlaceholderText(QStringLiteral("存放三个原始数据库文件的文件夹"));
    auto* chooseFolder = new QPushButton(QStringLiteral("选择文件夹…"), this);
    auto* chooseFile = new QPushButton(QStringLiteral("选择文件…"), this);
    form->addWidget(new QLabel(QStringLiteral("原始数据库："), this), 0, 0);
    form->addWidget(source_, 0, 1);
    form->addWidget(chooseFolder, 0, 2);
    form->addWidget(chooseFile, 0, 3);
    key_->setPlaceholderText(QStringLiteral("20 位十六进制数字，随数据提供"));
    form->addWidget(new QLabel(QStringLiteral("解码密钥："), this), 1, 0);
    form->addWidget(key_, 1, 1, 1, 3);
    keyFile_->setPlaceholderText(QStringLiteral("或者选择随数据提供的密钥文件"));
    auto* chooseKey = new QPushButton(QStringLiteral("选择密钥文件…"), this);
    form->addWidget(new QLabel(QStringLiteral("密钥文件："), this), 2, 0);
    form->addWidget(keyFile_, 2, 1, 1, 2);
    form->addWidget(chooseKey, 2, 3);

    // Each scope shows the folder it would write to; the per-user choice is disabled when no user
    // folder is known, the system one when app::CanWriteDataFolder refuses that folder.
    forMe_->setText(QStringLiteral("仅本人（%1）").arg(Q(roots_.user)));
    forEveryone_->setText(QStringLiteral("本机所有用户（%1）").arg(Q(roots_.system)));
    auto* scope = new QButtonGroup(this);
    scope->addButton(forMe_);
    scope->addButton(forEveryone_);
    forMe_->setChecked(true);
    forMe_->setEnabled(!roots_.user.empty());
    if (!app::CanWriteDataFolder(roots_.system)) {
        forEveryone_->setEnabled(false);
        forEveryone_->setToolTip(
            QStringLiteral("没有写入这个文件夹的权限。要为本机所有用户导入，请管理员在终端中运行"
                           " sudo zemorix-import 原始文件夹 --system --decoder-key 密钥"));
    }

    hidden_->setWordWrap(true);
    hidden_->setStyleSheet(QStringLiteral("color: #a02000"));
    // The note follows the chosen scope; the direct call makes it match the initial per-user
    // choice.
    connect(forEveryone_, &QRadioButton::toggled, this, [this] { ShowHiddenNote(); });
    ShowHiddenNote();

    // Scaled 0 to 1000 to take ImportRun::Permille as it is.
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    state_->setWordWrap(true);
    // At least three text lines high, so the dialog keeps its height as the state text changes.
    state_->setMinimumHeight(3 * fontMetrics().height());
    state_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);
    start_->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(forMe_);
    layout->addWidget(forEveryone_);
    layout->addWidget(hidden_);
    layout->addWidget(progress_);
    layout->addWidget(state_);
    layout->addLayout(buttons);
    setMinimumWidth(560);

    connect(chooseFolder, &QPushButton::clicked, this, [this] { ChooseFolder(); });
    connect(chooseFile, &QPushButton::clicked, this, [this] { ChooseFile(); });
    connect(chooseKey, &QPushButton::clicked, this, [this] { ChooseKeyFile(); });
    connect(start_, &QPushButton::clicked, this, [this] { Start(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
}

ImportDialog::~ImportDialog() {
    // Disconnected first so no finished or error slot reaches a dialog being destroyed; the wait
    // is capped at kImporterStopMs.
    if (process_ != nullptr) {
        // Asked to stop, the importer removes what it began.
        process_->disconnect(this);
        process_->terminate();
        process_->waitForFinished(kImporterStopMs);
    }
}

void ImportDialog::SetSource(const QString& folder) {
    source_->setText(folder);
}

void ImportDialog::ChooseFolder() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("选择存放原始数据库文件的文件夹"), source_->text());
    if (!folder.isEmpty()) {
        source_->setText(folder);
    }
}

void ImportDialog::ChooseFile() {
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("选择原始数据库文件（ktrx02.dat、ktrx03.dat 或 ktrx04.dat）"),
        source_->text(), QStringLiteral("原始数据库 (*.dat *.DAT);;所有文件 (*)"));
    if (!file.isEmpty()) {
        // The three files lie together: the folder of the one chosen is the source.
        source_->setText(QFileInfo(file).absolutePath());
    }
}

void ImportDialog::ChooseKeyFile() {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("选择密钥文件"), source_->text());
    if (!file.isEmpty()) {
        keyFile_->setText(file);
    }
}

void ImportDialog::Start() {
    // A second click while an importer runs does nothing.
    if (process_ != nullptr) {
        return;
    }
    app::ImportRequest request;
    request.source = source_->text().trimmed().toStdString();
    request.key = key_->text().trimmed().toStdString();
    request.keyFile = keyFile_->text().trimmed().toStdString();
    request.scope = forEveryone_->isChecked() ? app::ImportScope::System : app::ImportScope::User;
    // A non-empty problem from app::CheckRequest is shown in the state line and no process is
    // started.
    if (const std::string problem = app::CheckRequest(request); !problem.empty()) {
        state_->setText(Q(problem));
        return;
    }
    // A fresh run and a cleared cancel flag for each start, so a retry after a failure keeps
    // nothing of the last run.
    run_ = app::ImportRun();
    cancelled_ = false;
    process_ = new QProcess(this);
    connect(process_, &QProcess::readyReadStandardOutput, this, [this] { ReadOutput(); });
    connect(process_, &QProcess::readyReadStandardError, this, [this] { ReadErrors(); });
    connect(process_, &QProcess::finished, this,
            [this](int status, QProcess::ExitStatus how) { Finished(status, how); });
    // When the program cannot start, QProcess emits no finished signal, so Finished is called here
    // with -1 and CrashExit, which it reads as never started.
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            Finished(-1, QProcess::CrashExit);
        }
    });
    // While the run lasts Start is off and the close button becomes cancel; Finished sets both
    // back.
    start_->setEnabled(false);
    cancel_->setText(QStringLiteral("取消"));
    Show();
    process_->start(Q(importer_), Arguments(app::ImportArguments(request)));
}

void ImportDialog::Cancel() {
    if (process_ == nullptr) {
        QDialog::reject();
        return;
    }
    if (!run_.Cancellable()) {
        return;  // the switch has begun: it ends in a moment, either way whole
    }
    // Passed to run_.Finish with the exit code; terminate only asks the importer to stop, and the
    // end still arrives through Finished.
    cancelled_ = true;
    state_->setText(QStringLiteral("正在取消…"));
    process_->terminate();
}

// Routes Esc and the title bar's close button through Cancel while an importer runs, so the dialog
// cannot close under a running process.
void ImportDialog::reject() {
    // Esc or the window's close button while importing is a cancel.
    if (process_ != nullptr) {
        Cancel();
        return;
    }
    QDialog::reject();
}

void ImportDialog::ReadOutput() {
    // Reads only complete lines; a partial line waits in the buffer for its end. The null check
    // covers the call from Finished.
    while (process_ != nullptr && process_->canReadLine()) {
        run_.TakeOutputLine(QString::fromUtf8(process_->readLine()).trimmed().toStdString());
    }
    Show();
}

void ImportDialog::ReadErrors() {
    // QProcess reads one channel at a time: switched to standard error for these lines and back,
    // because ReadOutput reads the current channel.
    process_->setReadChannel(QProcess::StandardError);
    while (process_->canReadLine()) {
        run_.TakeErrorLine(QString::fromUtf8(process_->readLine()).trimmed().toStdString());
    }
    process_->setReadChannel(QProcess::StandardOutput);
}

void ImportDialog::Finished(int status, QProcess::ExitStatus how) {
    if (process_ == nullptr) {
        return;
    }
    ReadOutput();
    ReadErrors();
    // For example, the (-1, CrashExit) pair passed on FailedToStart gives started false, and the
    // launch message is added unless the run already has outcome text; a normal exit always counts
    // as started.
    const bool started = how == QProcess::NormalExit || status != -1;
    if (!started && run_.OutcomeText().empty()) {
        run_.TakeErrorLine("zemorix-import: 无法启动导入程序 " + importer_ +
                           "。请确认程序安装完整（zemorix-import 应与本程序一起安装）。");
    }
    // A crash is passed on as exit code 1, whatever status holds.
    run_.Finish(how == QProcess::NormalExit ? status : 1, cancelled_);
    // deleteLater rather than delete, since this runs inside the process's own signal.
    process_->deleteLater();
    process_ = nullptr;
    start_->setEnabled(true);
    cancel_->setText(QStringLiteral("关闭"));
    Show();
    // After success Start stays disabled, so the same import cannot be run again from this dialog.
    if (run_.CurrentPhase() == app::ImportRun::Phase::Done) {
        start_->setEnabled(false);
        emit DataChanged();
    }
}

void ImportDialog::Show() {
    progress_->setValue(run_.Permille());
    state_->setText(Q(run_.ProgressText()));
}

// An empty note hides the label, so it takes no room in the layout.
void ImportDialog::ShowHiddenNote() {
    const std::string note = app::HiddenImportNote(
        roots_, forEveryone_->isChecked() ? app::ImportScope::System : app::ImportScope::User);
    hidden_->setText(Q(note));
    hidden_->setVisible(!note.empty());
}

// Restores the data folder in use: System maps to the system scope and folder, any other place to
// the user's. Returns true only when the user confirms and the importer exits normally with code
// 0; on failure the importer's error lines go through an ImportRun so the warning shows its
// outcome text.
bool RestorePreviousData(QWidget* parent, const store::DataRoots& roots, store::DataPlace inUse,
                         const std::string& importer) {
    const app::ImportScope scope =
        inUse == store::DataPlace::System ? app::ImportScope::System : app::ImportScope::User;
    const std::string folder = scope == app::ImportScope::System ? roots.system : roots.user;
    if (QMessageBox::question(
            parent, QStringLiteral("恢复上一版数据"),
            QStringLiteral("把数据文件夹 %1 换回上一次导入之前的数据？\n现在的数据会保留，"
                           "再选一次“恢复上一版数据”可以换回来。")
                .arg(Q(folder))) != QMessageBox::Yes) {
        return false;
    }
    QProcess process;
    process.start(Q(importer), Arguments(app::RestoreArguments(scope)));
    // Blocks the window for at most kImporterStopMs while the restore runs.
    process.waitForFinished(kImporterStopMs);
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        return true;
    }
    app::ImportRun run;
    // Each line of standard error, blank ones included, becomes an error line of the run;
    // Finish(1, false) settles it before its outcome text is read.
    for (const QString& line : QString::fromUtf8(process.readAllStandardError()).split('\n')) {
        run.TakeErrorLine(line.toStdString());
    }
    run.Finish(1, false);
    QMessageBox::warning(parent, QStringLiteral("恢复上一版数据"), Q(run.OutcomeText()));
    return false;
}

}  // namespace zemorix::desktop
