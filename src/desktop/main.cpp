// zemorix: the desktop program. No command-line options; ZEMORIX_DATA names a data folder.
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "app/data_import.h"
#include "desktop/application_setup.h"
#include "desktop/composition.h"
#include "desktop/desktop_preferences.h"
#include "desktop/desktop_session.h"
#include "desktop/import_dialog.h"
#include "desktop/root_refusal.h"
#include "desktop/web_page_view.h"
#include "store/data_folder.h"

namespace {

// The data folder holds original Jet files: the message, and the import offered in it. True
// when the user imported them.
bool OfferImport(const std::string& message, const zemorix::store::DataRoots& roots) {
    // The start-up failure text comes first, followed by the offer to import; the box's title is
    // the main window's.
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(zemorix::shell::kMainWindowTitle),
                    QString::fromStdString(message) +
                        QStringLiteral("\n\n可以现在把这些原始数据库导入本程序：需要随数据提供的"
                                       "解码密钥。"));
    QPushButton* import = box.addButton(QStringLiteral("导入数据…"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("退出"), QMessageBox::RejectRole);
    box.exec();
    // Closing the box without a button also lands here, so anything but "导入数据…" ends the program.
    if (box.clickedButton() != import) {
        return false;
    }
    // The importer is looked for beside the program, in the folder DataRoots was made from.
    zemorix::desktop::ImportDialog dialog(nullptr, roots,
                                          zemorix::app::FindImporter(roots.programFolder));
    std::string folder;
    // If no data folder can be chosen, the exception is swallowed and the source entry starts
    // empty, leaving the user to pick one.
    try {
        folder = zemorix::store::ChooseDataFolder(roots).folder;
    } catch (const std::exception&) {
    }
    dialog.SetSource(QString::fromStdString(folder));
    bool imported = false;
    // Only a finished import that switched the data folder sets this; a cancelled or failed run
    // leaves it false.
    QObject::connect(&dialog, &zemorix::desktop::ImportDialog::DataChanged,
                     [&imported] { imported = true; });
    dialog.exec();
    return imported;
}

}  // namespace

int main(int argc, char** argv) {
    // Done before QApplication exists, as is the root check, so that a refusal needs no
    // application object.
    zemorix::desktop::PrepareProcess();
    if (zemorix::desktop::RootWouldStopTheEngine()) {
        zemorix::desktop::RefuseRoot(argc, argv);
        return 1;
    }
    QApplication application(argc, argv);
    zemorix::desktop::SetUpApplication(application);
    zemorix::desktop::DesktopPreferences preferences;
    const auto roots = zemorix::store::DataRoots::OfThisMachine(
        QCoreApplication::applicationDirPath().toStdString());
    zemorix::desktop::DesktopSession session(roots, &preferences);
    // The window shows and takes typing first; its page follows once the engine has started.
    if (zemorix::desktop::ComposedInSoftware()) {
        zemorix::desktop::WebPageView::WaitWithTheEngineForTheFirstFrame();
    }
    std::string failure;
    // Each failed start keeps its message for the box. Original files lead to the import offer and
    // then to another try; there is no limit on tries, but every round needs the user to import
    // again, and declining exits with 1.
    while (!session.Start([&failure](const std::string& message) { failure = message; })) {
        if (!session.FoundOriginalFiles()) {
            zemorix::desktop::ShowStartupFailure(failure);
            return 1;
        }
        if (!OfferImport(failure, roots)) {
            return 1;
        }
    }
    // Reached only after Start succeeds; the event loop then runs until the program quits.
    session.Show();
    return QApplication::exec();
}
