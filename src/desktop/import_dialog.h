#pragma once

#include <QDialog>
#include <QProcess>
#include <memory>
#include <string>

#include "app/data_import.h"
#include "store/data_folder.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zemorix::desktop {

// "导入数据": the user picks the folder of the original databases (or one of their files), gives
// the decoder key (or its file) and whose data folder it becomes ("仅本人", or "本机所有用户"
// where this user may write it), and starts. The importer runs as its own bounded process
// (zemorix-import beside the program, reading its progress lines); the window shows its tables,
// rows and time left, and its Chinese message when it fails. Cancel stops it and leaves nothing
// behind. What the run means is app::ImportRun's; this window only shows it.
class ImportDialog : public QDialog {
    Q_OBJECT
  public:
    ImportDialog(QWidget* parent, const store::DataRoots& roots, const std::string& importer);
    ~ImportDialog() override;

    // Puts a folder into the source entry (the folder where the start-up found original files).
    void SetSource(const QString& folder);

    QLineEdit& SourceEntry() const { return *source_; }
    QLineEdit& KeyEntry() const { return *key_; }
    QLineEdit& KeyFileEntry() const { return *keyFile_; }
    QRadioButton& ForMe() const { return *forMe_; }
    QRadioButton& ForEveryone() const { return *forEveryone_; }
    QPushButton& StartButton() const { return *start_; }
    QPushButton& CancelButton() const { return *cancel_; }
    QProgressBar& Progress() const { return *progress_; }
    QLabel& StateLine() const { return *state_; }
    // Which folder is read instead, where the one imported into would not be ("" hidden).
    QLabel& HiddenNote() const { return *hidden_; }
    const app::ImportRun& Run() const { return run_; }
    bool Running() const { return process_ != nullptr; }

  signals:
    // The import has switched the data folder: the program must open its data again.
    void DataChanged();

  protected:
    void reject() override;

  private:
    void ChooseFolder();
    void ChooseFile();
    void ChooseKeyFile();
    void Start();
    void Cancel();
    void ReadOutput();
    void ReadErrors();
    void Finished(int status, QProcess::ExitStatus how);
    void Show();
    void ShowHiddenNote();

    store::DataRoots roots_;
    std::string importer_;
    QLineEdit* source_;
    QLineEdit* key_;
    QLineEdit* keyFile_;
    QRadioButton* forMe_;
    QRadioButton* forEveryone_;
    QLabel* hidden_;
    QProgressBar* progress_;
    QLabel* state_;
    QPushButton* start_;
    QPushButton* cancel_;
    QProcess* process_ = nullptr;
    app::ImportRun run_;
    bool cancelled_ = false;
};

// "恢复上一版数据": asks, then has the importer bring back the set the last import replaced in
// the data folder in use (the user's, or every user's). True when the data folder changed.
bool RestorePreviousData(QWidget* parent, const store::DataRoots& roots, store::DataPlace inUse,
                         const std::string& importer);

}  // namespace zemorix::desktop
