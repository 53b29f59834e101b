/*
 * Prints the page or saves it as PDF, with a header line put into the page by script for the
 * duration. Print and SaveAsPdf return at once while busy_ is set, take the title through
 * TitleOrTell and ask through the replaceable chooser. WithHeader then sets busy_ and runs the
 * continuation once the header script has run. The PDF path goes through the engine's printToPdf
 * into WritePdf; the paper path goes through the view's print and ends in OnPrinted on
 * printFinished. Both take the header out again and finish in End, which clears busy_, warns on
 * failure and emits Finished.
 */
#include "desktop/page_printer.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMarginsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/statvfs.h>
#include <unistd.h>

#include "desktop/page_script.h"
#include "desktop/web_page_view.h"
#include "shell/printed_page.h"

namespace zemorix::desktop {
namespace {

// A4 portrait with 15 mm on each side: the saved PDF's layout and the print dialog's starting
// layout.
QPageLayout A4Layout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

QString SaveDialog(QWidget& parent, const QString& suggested) {
    QFileDialog dialog(&parent, QStringLiteral("另存为 PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF 文件 (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(QFileInfo(suggested).absolutePath());
    dialog.selectFile(QFileInfo(suggested).fileName());
    // A cancelled dialog, or one with no file selected, gives an empty string, which SaveAsPdf
    // treats as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

bool PrintDialog(QWidget& parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, &parent);
    dialog.setWindowTitle(QStringLiteral("打印"));
    return dialog.exec() == QDialog::Accepted;
}

// Only the first folder offered; folder_ then follows the user's last choice.
QString StartFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

}  // namespace

PagePrinter::PagePrinter(QWidget& window, WebPageView& page, shell::Form1& form)
    : window_(window),
      page_(page),
      form_(form),
      chooseFile_(SaveDialog),
      choosePrinter_(PrintDialog),
      folder_(StartFolder()) {
    // printFinished comes for every print the view does; OnPrinted acts only while printer_ is
    // set.
    connect(&page_, &QWebEngineView::printFinished, this, &PagePrinter::OnPrinted);
}

PagePrinter::~PagePrinter() = default;

QString PagePrinter::TitleOrTell(const QString& what) {
    const QString title = QString::fromStdString(shell::ShownPageTitle(form_));
    // With no title shown, or the blank page not loaded, nothing can be printed; %1 takes the verb
    // the caller passes.
    if (title.isEmpty() || !page_.BlankLoaded()) {
        QMessageBox::information(
            &window_, QString::fromStdString(form_.Caption()),
            QStringLiteral(
                "现在没有显示任何页面，没有可以%1的内容。\n请先打开一个疾病、药品或文章页面。")
                .arg(what));
        return {};
    }
    return title;
}

void PagePrinter::WithHeader(const QString& title, std::function<void()> then) {
    // The header line is made from the title, the data version, today's date as yyyy-MM-dd and the
    // sample-data flag.
    const QString line = QString::fromStdString(shell::PrintHeaderLine(
        title.toStdString(), shell::DataVersion(form_),
        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString(),
        form_.SampleData));
    // Set before the script runs, so that a second request during the script, the PDF or the print
    // returns early; End clears it.
    busy_ = true;
    // If this object is destroyed before the script reports back, `then` is skipped; the script's
    // value is ignored, so `then` also runs when the page had no body.
    const QPointer<PagePrinter> self(this);
    page_.RunProgramScript(PrintHeaderScript(line),
                           [self, then = std::move(then)](const QVariant&) {
                               if (self != nullptr) {
                                   then();
                               }
                           });
}

void PagePrinter::SaveAsPdf() {
    if (busy_) {
        return;
    }
    const QString title = TitleOrTell(QStringLiteral("保存"));
    if (title.isEmpty()) {
        return;
    }
    // The suggestion is the remembered folder plus the title made safe as a file name plus ".pdf".
    const QString suggested = QDir(folder_).filePath(
        QString::fromStdString(shell::SafeFileName(title.toStdString())) + QStringLiteral(".pdf"));
    const QString path = chooseFile_(window_, suggested);
    if (path.isEmpty()) {
        return;
    }
    // Remembered before writing, so a failed save still offers this folder next time.
    folder_ = QFileInfo(path).absolutePath();
    PdfTo(title, path, A4Layout());
}

void PagePrinter::PdfTo(const QString& title, const QString& path, const QPageLayout& layout) {
    WithHeader(title, [this, path, layout] {
        const QPointer<PagePrinter> self(this);
        // The engine hands the whole PDF to the callback; the QPointer skips it if this object has
        // gone meanwhile.
        page_.page()->printToPdf(
            [self, path](const QByteArray& pdf) {
                if (self != nullptr) {
                    self->WritePdf(path, pdf);
                }
            },
            layout);
    });
}

void PagePrinter::WritePdf(const QString& path, const QByteArray& pdf) {
    // The header comes out before the result is checked, so the page returns to normal on success
    // and failure alike.
    page_.RunProgramScript(PrintHeaderRemovalScript());
    // An empty result means the engine produced no PDF.
    if (pdf.isEmpty()) {
        End(false, QStringLiteral("无法生成 PDF 文件，文件没有保存。请稍后再试。"));
        return;
    }
    // Written under a temporary name and renamed when complete: a failure leaves no part of
    // the file, and an older file of that name stays as it was.
    QSaveFile file(path);
    // A short write counts as a failure too; the error text is read before cancelWriting.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        const QString system = file.errorString();
        file.cancelWriting();
        End(false,
            QStringLiteral("无法保存 PDF 文件“%1”：%2。（%3）")
                .arg(QDir::toNativeSeparators(path), SaveFailureCause(path, pdf.size()), system));
        return;
    }
    End(true);
}

void PagePrinter::Print() {
    if (busy_) {
        return;
    }
    const QString title = TitleOrTell(QStringLiteral("打印"));
    if (title.isEmpty()) {
        return;
    }
    // A fresh printer for each print; it is kept until OnPrinted or a cancel.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setDocName(title);
    printer_->setPageLayout(A4Layout());
    // The engine lays the page out within the margins and hands over whole sheets: drawn from
    // the paper's corner, the margins are not added a second time.
    printer_->setFullPage(true);
    if (!choosePrinter_(window_, *printer_)) {
        printer_.reset();
        return;
    }
    // Printed to a PDF file, the page is written as the saved PDF is, its text kept as text
    // (the printer's path would draw the pages as pictures).
    if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty()) {
        const QString path = printer_->outputFileName();
        QPageLayout layout = printer_->pageLayout();
        layout.setMode(QPageLayout::StandardMode);  // the margins as the dialog left them
        // Dropped here, since no paper print will report its end.
        printer_.reset();
        PdfTo(title, path, layout);
        return;
    }
    // The printer stays until the engine reports the print's end.
    WithHeader(title, [this] { page_.print(printer_.get()); });
}

void PagePrinter::OnPrinted(bool done) {
    // A printFinished without a paper print of this object's under way is ignored.
    if (printer_ == nullptr) {
        return;
    }
    page_.RunProgramScript(PrintHeaderRemovalScript());
    printer_.reset();
    End(done, QStringLiteral("打印没有完成。请检查打印机是否已连接并可以使用，然后再试一次。"));
}

// `failure` is shown only when `done` is false; its default is empty.
void PagePrinter::End(bool done, const QString& failure) {
    busy_ = false;
    if (!done) {
        QMessageBox::warning(&window_, QString::fromStdString(form_.Caption()), failure);
    }
    emit Finished(done);
}

// The checks run in order and the first that applies is reported: folder missing, existing file
// not writable, folder not writable, too little space; otherwise a general message.
QString SaveFailureCause(const QString& path, qint64 bytes) {
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (::access(folder.constData(), F_OK) != 0) {
        return QStringLiteral("文件夹不存在。请选择一个存在的文件夹");
    }
    if (info.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0) {
        return QStringLiteral("已有的同名文件是只读的。请换一个文件名");
    }
    if (::access(folder.constData(), W_OK) != 0) {
        return QStringLiteral("这个文件夹不允许写入。请换一个可以写入的文件夹");
    }
    // If statvfs fails, the space check is skipped and the general message follows.
    struct statvfs space {};
    if (::statvfs(folder.constData(), &space) == 0) {
        // Free space is the blocks open to unprivileged users times the fragment size.
        const qint64 free =
            static_cast<qint64>(space.f_bavail) * static_cast<qint64>(space.f_frsize);
        // The file's own blocks and the file system's bookkeeping beside them.
        constexpr qint64 kMargin = 64 * 1024;
        // Example: bytes 200000 needs 265536 with the margin; with 204800 free it reports 200 KB
        // left and (200000 + 1023) / 1024 = 196 KB needed.
        if (free < bytes + kMargin) {
            return QStringLiteral(
                       "磁盘空间不足（还剩 %1 KB，需要约 %2 "
                       "KB）。请释放磁盘空间，或换一个磁盘上的文件夹")
                .arg(free / 1024)
                .arg((bytes + 1023) / 1024);
        }
    }
    return QStringLiteral("写入时出错。请换一个文件夹或文件名再试");
}

}  // namespace zemorix::desktop
