// Printing the main window's page and saving it as a PDF file (Ctrl+P, Ctrl+Shift+S): the save
// and print dialogs stand in through the printer's hooks, so no modal dialog waits for a user.
// The PDF's text is read with pdftotext (poppler-utils).
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "desktop/page_printer.h"
#include "modal_dialog.h"
#include "session_fixture.h"
#include "shell/printed_page.h"

namespace zemorix::desktop {
namespace {

const Qt::KeyboardModifiers kSaveKeys = Qt::ControlModifier | Qt::ShiftModifier;
const Qt::KeyboardModifiers kPrintKeys = Qt::ControlModifier;

// The text of a PDF file, as pdftotext reads it.
QString PdfText(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(kPatienceMs) || pdftotext.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext did not read " << path.toStdString()
                      << " (scripts/install-deps.sh installs poppler-utils): "
                      << pdftotext.errorString().toStdString();
        return {};
    }
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

class PrintTest : public SessionTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        StartSession();
        Printer().SetFileChooser([this](QWidget&, const QString& suggested) {
            suggested_ << suggested;
            return answer_;
        });
        Printer().SetPrintChooser([this](QWidget&, QPrinter& printer) {
            printerAsked_ = printer.docName();
            if (printTo_.isEmpty()) {
                return false;
            }
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printTo_);
            return true;
        });
    }

    PagePrinter& Printer() { return session_->Printer(); }

    // Opens row `row` of module `key`'s list (Alt+key); returns what the page is titled.
    QString Open(Qt::Key key, int row) {
        Press(key, Qt::AltModifier);
        Form().List6.UserSelect(row);
        const QString title = Q(shell::ShownPageTitle(Form()));
        EXPECT_TRUE(PageShows(title));
        return title;
    }
    // Back to the main window after a message box (the offscreen platform gives it no focus).
    void Reactivate() {
        View().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&View(), kPatienceMs));
    }

    // Presses the keys and waits until the print or the PDF has ended; the message boxes that
    // came up meanwhile, accepted, each as "title|text".
    std::vector<QString> PressAndWait(int key, Qt::KeyboardModifiers modifiers, bool* done) {
        QSignalSpy finished(&Printer(), &PagePrinter::Finished);
        std::vector<QString> boxes = MessageBoxesDuring([&] {
            Press(key, modifiers);
            if (finished.isEmpty()) {
                EXPECT_TRUE(finished.wait(kPatienceMs)) << "no end of the print or the PDF";
            }
        });
        *done = !finished.isEmpty() && finished.constFirst().constFirst().toBool();
        return boxes;
    }

    QTemporaryDir folder_;
    QStringList suggested_;
    QString answer_;
    QString printerAsked_;
    QString printTo_;
};

TEST_F(PrintTest, SavesThePageAsPdfNamedByItsTitleWithTitleDataVersionAndDateOnTop) {
    const QString disease = Open(Qt::Key_1, 0);
    ASSERT_EQ(disease, Q(Form().List6.Text()));
    answer_ = folder_.filePath(QStringLiteral("病历附页.pdf"));
    bool done = false;
    EXPECT_TRUE(PressAndWait(Qt::Key_S, kSaveKeys, &done).empty());
    ASSERT_TRUE(done);
    ASSERT_EQ(suggested_.size(), 1);
    EXPECT_EQ(QFileInfo(suggested_[0]).fileName(), disease + ".pdf");

    const QString text = PdfText(answer_);
    const QString version = Q(shell::DataVersion(Form()));
    ASSERT_FALSE(version.isEmpty());
    // The header line first, then the page with its title.
    EXPECT_TRUE(text.startsWith(disease)) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("数据版本：") + version)) << text.toStdString();
    EXPECT_TRUE(text.contains(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_TRUE(text.contains(QStringLiteral("【拼音码】")));
    // On screen the header never shows, and it leaves the page again.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !PageValue("!!document.getElementById('zemorix-print-header')").toBool(); },
        kPatienceMs));
    EXPECT_FALSE(PageText().contains(QStringLiteral("数据版本")));

    // A drug's summary, over the same file: named by its generic name, offered in the folder
    // the last PDF went to; the file is replaced whole.
    const QString drug = Open(Qt::Key_2, 0);
    ASSERT_FALSE(drug.isEmpty());
    EXPECT_FALSE(drug.contains(QStringLiteral("【")));
    EXPECT_TRUE(PressAndWait(Qt::Key_S, kSaveKeys, &done).empty());
    ASSERT_TRUE(done);
    ASSERT_EQ(suggested_.size(), 2);
    EXPECT_EQ(suggested_[1], QDir(folder_.path()).filePath(drug + ".pdf"));
    const QString drugText = PdfText(answer_);
    EXPECT_TRUE(drugText.startsWith(drug)) << drugText.left(200).toStdString();
    EXPECT_FALSE(drugText.contains(disease));
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{"病历附页.pdf"});
}

TEST_F(PrintTest, NothingIsWrittenOrPrintedWithoutAPageOrWhenTheUserCancels) {
    // No page yet: the user is told so, and never asked where to save or which printer.
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_S, kSaveKeys}, std::pair{Qt::Key_P, kPrintKeys}}) {
        const std::vector<QString> boxes = MessageBoxesDuring([&] { Press(key, modifiers); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("现在没有显示任何页面")))
            << boxes[0].toStdString();
        Reactivate();
    }
    EXPECT_TRUE(suggested_.isEmpty());
    EXPECT_TRUE(printerAsked_.isEmpty());

    // Cancelled: nothing written, nothing said, ready for the next.
    const QString disease = Open(Qt::Key_1, 1);
    answer_.clear();
    QSignalSpy finished(&Printer(), &PagePrinter::Finished);
    EXPECT_TRUE(MessageBoxesDuring([&] { Press(Qt::Key_S, kSaveKeys); }).empty());
    EXPECT_EQ(suggested_.size(), 1);
    EXPECT_TRUE(MessageBoxesDuring([&] { Press(Qt::Key_P, kPrintKeys); }).empty());
    EXPECT_EQ(printerAsked_, disease);
    QTest::qWait(200);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_FALSE(Printer().Busy());
    EXPECT_TRUE(QDir(folder_.path()).isEmpty());
}

TEST_F(PrintTest, AFileThatCannotBeWrittenIsToldAndNothingIsLeft) {
    Open(Qt::Key_1, 0);
    answer_ = folder_.filePath(QStringLiteral("不存在的文件夹/页面.pdf"));
    bool done = true;
    const std::vector<QString> boxes = PressAndWait(Qt::Key_S, kSaveKeys, &done);
    EXPECT_FALSE(done);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("无法保存 PDF 文件"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("不存在的文件夹")));
    EXPECT_TRUE(QDir(folder_.path()).isEmpty());
    EXPECT_FALSE(Printer().Busy());
}

// The cause of a failed save is found, not guessed: the folder gone, a read-only file or
// folder, too little free space for the file (a full disk), or else a write error.
TEST(SaveFailure, TheCauseIsFound) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString readOnly = folder.filePath(QStringLiteral("只读.pdf"));
    {
        QFile file(readOnly);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
    const QString closed = folder.filePath(QStringLiteral("关闭"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("关闭")));
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const bool root = ::geteuid() == 0;  // root writes read-only files and folders
    const struct {
        QString path;
        qint64 bytes;
        QString cause;
        bool asRootToo;
    } cases[] = {
        {folder.filePath(QStringLiteral("不存在/页.pdf")), 1000, QStringLiteral("文件夹不存在"),
         true},
        {folder.filePath(QStringLiteral("页.pdf")), qint64(1) << 60, QStringLiteral("磁盘空间不足"),
         true},
        {readOnly, 1000, QStringLiteral("已有的同名文件是只读的"), false},
        {closed + QStringLiteral("/页.pdf"), 1000, QStringLiteral("这个文件夹不允许写入"), false},
        {folder.filePath(QStringLiteral("页.pdf")), 1000, QStringLiteral("写入时出错"), true},
    };
    for (const auto& c : cases) {
        if (root && !c.asRootToo) {
            continue;
        }
        const QString cause = SaveFailureCause(c.path, c.bytes);
        EXPECT_TRUE(cause.startsWith(c.cause)) << cause.toStdString();
        EXPECT_TRUE(cause.contains(QStringLiteral("请"))) << cause.toStdString();
    }
    QFile::setPermissions(closed,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(PrintTest, PrintsThePageOnThePrinterChosen) {
    const QString disease = Open(Qt::Key_1, 0);
    printTo_ = folder_.filePath(QStringLiteral("printed.pdf"));
    bool done = false;
    EXPECT_TRUE(PressAndWait(Qt::Key_P, kPrintKeys, &done).empty());
    EXPECT_TRUE(done);
    // The print job is named after the page.
    EXPECT_EQ(printerAsked_, disease);
    EXPECT_GT(QFileInfo(printTo_).size(), 1000);
    EXPECT_FALSE(Printer().Busy());

    // Printed to a file, the page keeps its text, as a saved PDF does (not a picture of it).
    const QString text = PdfText(printTo_);
    EXPECT_TRUE(text.contains(disease)) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("数据版本")));
    EXPECT_LT(QFileInfo(printTo_).size(), 2'000'000);

    // The page lies within the paper's margins: its long lines end short of the right edge
    // (the margins are not applied twice, cutting them off).
    QProcess pdftoppm;
    const QString picture = folder_.filePath(QStringLiteral("printed"));
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-f"),
                    QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                    QStringLiteral("-singlefile"), QStringLiteral("-png"), printTo_, picture});
    ASSERT_TRUE(pdftoppm.waitForFinished(kPatienceMs) && pdftoppm.exitCode() == 0)
        << "pdftoppm (poppler-utils) did not draw the print";
    const QImage page(picture + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    int right = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = page.width() - 1; x > right; --x) {
            if (qGray(page.pixel(x, y)) < 128) {
                right = x;
            }
        }
    }
    ASSERT_GE(right, 0) << "nothing printed";
    // A4 is 210 mm wide, the margin 15 mm: at least 10 mm of white on the right.
    EXPECT_LT(right, page.width() * 200 / 210) << right << " of " << page.width();
}

}  // namespace
}  // namespace zemorix::desktop
