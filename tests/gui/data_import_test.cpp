// A clinic's own data through the program: the import window on original-format files that the
// test writes, the switch without a restart, the data version in the title, the previous set
// brought back; a cancelled import and a wrong key leave everything as it was. Also the sample's
// mark in the banner and the about box.
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <map>
#include <set>

#include "desktop/import_dialog.h"
#include "modal_dialog.h"
#include "session_fixture.h"

namespace zemorix::desktop {
namespace {

constexpr const char* kKey = "5a3c9e17b2d40f6e81c3";  // the sample's decoder key

// Every file under `folder` with a digest of its bytes, and every folder.
std::map<QString, QByteArray> Tree(const QString& folder) {
    std::map<QString, QByteArray> tree;
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        QFile file(path);
        tree[QDir(folder).relativeFilePath(path)] =
            entries.fileInfo().isDir() || !file.open(QIODevice::ReadOnly)
                ? QByteArray("<folder>")
                : QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    return tree;
}

class DataImportWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid() && work_.isValid());
        // The importer finds the user's data folder where the session looks for it.
        qputenv("XDG_DATA_HOME", home_.path().toUtf8());
        roots_.programFolder = ProgramFolder().toStdString();
        roots_.user = (home_.path() + "/zemorix/DB").toStdString();
    }
    void TearDown() override {
        session_.reset();
        qunsetenv("XDG_DATA_HOME");
    }

    // The sample with `sql` run on the database `file`, written as original files.
    QString Originals(const QString& name, const char* file, const QString& sql) {
        const QString databases = work_.filePath(name + "-db");
        const QString originals = work_.filePath(name);
        EXPECT_TRUE(QDir().mkpath(databases));
        for (const char* each : {"ktrx02.dat", "ktrx03.dat", "ktrx04.dat"}) {
            EXPECT_TRUE(QFile::copy(ProgramFolder() + "/DB/" + each, databases + "/" + each));
            QFile(databases + "/" + each).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open((databases + "/" + file).toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
            << (error != nullptr ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        EXPECT_EQ(QProcess::execute(ProgramFolder() + "/zemorix-jetwrite", {databases, originals}),
                  0);
        return originals;
    }

    void Start() {
        session_ = std::make_unique<DesktopSession>(roots_, nullptr);
        ASSERT_TRUE(session_->Start(
            [](const std::string& message) { ADD_FAILURE() << "start-up failed: " << message; }));
        session_->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&session_->View(), kPatienceMs));
    }

    ImportDialog* OpenImport() {
        session_->OpenImport();
        ImportDialog* dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                dialog = qobject_cast<ImportDialog*>(QApplication::activeModalWidget());
                return dialog != nullptr;
            },
            kPatienceMs));
        return dialog;
    }

    // Fills the window and starts; returns every value the progress bar took.
    std::set<int> RunImport(ImportDialog& dialog, const QString& source, const QString& key,
                            const std::function<bool(ImportDialog&)>& stopWhen = {}) {
        std::set<int> values;
        QObject::connect(&dialog.Progress(), &QProgressBar::valueChanged,
                         [&values](int value) { values.insert(value); });
        dialog.SourceEntry().setText(source);
        dialog.KeyEntry().setText(key);
        EXPECT_TRUE(dialog.ForMe().isChecked());
        EXPECT_FALSE(dialog.ForEveryone().isEnabled()) << "no system folder to write here";
        QTest::mouseClick(&dialog.StartButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.Running());
        if (stopWhen) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return stopWhen(dialog); }, 4 * kPatienceMs));
            QTest::mouseClick(&dialog.CancelButton(), Qt::LeftButton);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.Running(); }, 4 * kPatienceMs));
        return values;
    }

    QString Title() { return session_->View().windowTitle(); }

    QTemporaryDir home_;
    QTemporaryDir work_;
    store::DataRoots roots_;
    std::unique_ptr<DesktopSession> session_;
};

TEST_F(DataImportWindow, ImportsSwitchesWithoutARestartAndBringsThePreviousSetBack) {
    const QString originals =
        Originals("originals", "ktrx02.dat",
                  "insert into d_disease_category (id, name) values (9001, '导入测试科')");
    Start();
    // The sample, marked as such in the banner and in the title's data version.
    ASSERT_NE(session_->SampleMark(), nullptr);
    EXPECT_TRUE(session_->SampleMark()->isVisible());
    EXPECT_EQ(session_->SampleMark()->text(), QStringLiteral("示例数据，非真实临床资料"));
    EXPECT_TRUE(Title().startsWith(QStringLiteral("Zemorixv2.1(2010) — 数据版本：示例数据")))
        << Title().toStdString();
    SaveScreenshot(session_->View(), "sample-mark.png");

    ImportDialog* dialog = OpenImport();
    ASSERT_NE(dialog, nullptr);
    const std::set<int> values = RunImport(*dialog, originals, QString::fromLatin1(kKey));
    // The bar moved through the tables before it was full.
    EXPECT_GE(std::count_if(values.begin(), values.end(), [](int v) { return v > 0 && v < 1000; }),
              3)
        << values.size();
    // The window closes and the main window is built again on the new data.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session_->Form().Databases().Origin().place == store::DataPlace::User; },
        kPatienceMs));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&session_->View(), kPatienceMs));
    EXPECT_TRUE(
        Title().startsWith(QStringLiteral("Zemorixv2.1(2010) — 数据版本：原始数据 ktrx02.dat")))
        << Title().toStdString();
    EXPECT_EQ(session_->SampleMark(), nullptr);
    EXPECT_EQ(session_->Form().Caption(), "Zemorixv2.1(2010)");
    // The imported rows, through the window: the department added to the originals.
    QTest::mouseClick(session_->View().WidgetOf(session_->Form().Label1), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return session_->Form().Combo1.ListCount() > 0; }, kPatienceMs));
    bool found = false;
    for (int row = 0; row < session_->Form().Combo1.ListCount(); ++row) {
        found = found || session_->Form().Combo1.List(row) == "导入测试科";
    }
    EXPECT_TRUE(found) << "the imported department is not listed";
    EXPECT_TRUE(QDir(home_.path() + "/zemorix/DB").exists());

    // The about box names the data in use.
    std::vector<QString> boxes;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            reader.stop();
            SaveScreenshot(*box, "about-window.png");
            boxes.push_back(box->text());
            box->accept();
        }
    });
    reader.start(20);
    session_->ShowAbout();
    reader.stop();
    ASSERT_EQ(boxes.size(), 1u);
    for (const QString& part : {QStringLiteral("原始数据 ktrx02.dat"), Q(roots_.user),
                                QStringLiteral("用户自己的数据文件夹"),
                                QStringLiteral("科室（d_disease_category）：20")}) {
        EXPECT_TRUE(boxes.front().contains(part)) << boxes.front().toStdString();
    }

    // "恢复上一版数据": the sample again, as before the first import.
    QTimer yes;
    QObject::connect(&yes, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::Yes)->click();
        }
    });
    yes.start(20);
    session_->RestorePrevious();
    yes.stop();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&session_->View(), kPatienceMs));
    EXPECT_EQ(session_->Form().Databases().Origin().place, store::DataPlace::Sample);
    EXPECT_TRUE(Title().contains(QStringLiteral("示例数据"))) << Title().toStdString();
    EXPECT_TRUE(QDir(home_.path() + "/zemorix/DB.previous").exists());
}

TEST_F(DataImportWindow, ACancelledImportAndAWrongKeyLeaveTheDataAndTheFoldersAsTheyWere) {
    // An imported set in use to keep.
    QDir().mkpath(home_.path() + "/zemorix");
    ASSERT_EQ(QProcess::execute(ProgramFolder() + "/zemorix-import",
                                {Originals("first", "ktrx04.dat", "select 1"), "--decoder-key",
                                 QString::fromLatin1(kKey)}),
              0);
    Start();
    const auto before = Tree(home_.path());
    const QString title = Title();
    ASSERT_FALSE(before.empty());

    // One digit of the key mistyped: found before anything is switched.
    ImportDialog* dialog = OpenImport();
    ASSERT_NE(dialog, nullptr);
    RunImport(*dialog, Originals("second", "ktrx04.dat", "select 1"),
              QStringLiteral("5a3c9e17b2d40f6e81c4"));
    EXPECT_EQ(dialog->Run().CurrentPhase(), app::ImportRun::Phase::Failed);
    EXPECT_TRUE(dialog->StateLine().text().startsWith(QStringLiteral("解码密钥不对")))
        << dialog->StateLine().text().toStdString();
    EXPECT_TRUE(dialog->StateLine().text().contains(QStringLiteral("正在使用的数据没有改变")));
    EXPECT_TRUE(Tree(home_.path()) == before);
    EXPECT_EQ(Title(), title);

    // A large set, cancelled while its rows are read.
    const QString large =
        Originals("large", "ktrx03.dat",
                  "with recursive n(i) as (select 1 union all select i + 1 from n where i < 60000) "
                  "insert into q_ccmi (id, medicine_name, content) select 100000 + i, '药品' || i, "
                  "'常见问题的回答，用于测试取消导入。' from n");
    RunImport(*dialog, large, QString::fromLatin1(kKey), [](ImportDialog& d) {
        return d.Run().CurrentPhase() == app::ImportRun::Phase::Reading && d.Progress().value() > 0;
    });
    SaveScreenshot(*dialog, "import-cancelled.png");
    EXPECT_EQ(dialog->Run().CurrentPhase(), app::ImportRun::Phase::Cancelled);
    EXPECT_EQ(dialog->StateLine().text(),
              QStringLiteral("导入已取消，没有留下任何文件；正在使用的数据没有改变。"));
    EXPECT_TRUE(Tree(home_.path()) == before);
    EXPECT_EQ(session_->Form().Databases().Origin().place, store::DataPlace::User);
    dialog->close();
}

// The window mid-import, for the documentation (with ZEMORIX_SCREENSHOT_DIR set).
TEST_F(DataImportWindow, ShowsTablesRowsAndTimeLeftWhileItReads) {
    const QString large =
        Originals("large", "ktrx03.dat",
                  "with recursive n(i) as (select 1 union all select i + 1 from n where i < 60000) "
                  "insert into q_ccmi (id, medicine_name, content) select 100000 + i, '药品' || i, "
                  "'常见问题的回答。' from n");
    Start();
    ImportDialog* dialog = OpenImport();
    ASSERT_NE(dialog, nullptr);
    QString shown;
    RunImport(*dialog, large, QString::fromLatin1(kKey), [&](ImportDialog& d) {
        shown = d.StateLine().text();
        if (shown.contains(QStringLiteral("q_ccmi"))) {
            SaveScreenshot(d, "import-window.png");
            return true;
        }
        return false;
    });
    EXPECT_TRUE(shown.startsWith(QStringLiteral("正在读取 ktrx03.dat 的表 q_ccmi：第 ")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral(" 个表，")));
    dialog->close();
}

}  // namespace
}  // namespace zemorix::desktop
