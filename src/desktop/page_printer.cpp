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

#include "desktop/page_script.h"
#include "desktop/web_page_view.h"
#include "shell/printed_page.h"

namespace zemorix::desktop {
namespace {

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
    connect(&page_, &QWebEngineView::printFinished, this, &PagePrinter::OnPrinted);
}

PagePrinter::~PagePrinter() = default;

QString PagePrinter::TitleOrTell(const QString& what) {
    const QString title = QString::fromStdString(shell::ShownPageTitle(form_));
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
    const QString line = QString::fromStdString(shell::PrintHeaderLine(
        title.toStdString(), shell::DataVersion(form_),
        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString(),
        form_.SampleData));
    busy_ = true;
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
    const QString suggested = QDir(folder_).filePath(
        QString::fromStdString(shell::SafeFileName(title.toStdString())) + QStringLiteral(".pdf"));
    const QString path = chooseFile_(window_, suggested);
    if (path.isEmpty()) {
        return;
    }
    folder_ = QFileInfo(path).absolutePath();
    PdfTo(title, path, A4Layout());
}

void PagePrinter::PdfTo(const QString& title, const QString& path, const QPageLayout& layout) {
    WithHeader(title, [this, path, layout] {
        const QPointer<PagePrinter> self(this);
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
    page_.RunProgramScript(PrintHeaderRemovalScript());
    if (pdf.isEmpty()) {
        End(false, QStringLiteral("无法生成 PDF 文件，文件没有保存。请稍后再试。"));
        return;
    }
    // Written under a temporary name and renamed when complete: a failure leaves no part of
    // the file, and an older file of that name stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        End(false, QStringLiteral("无法保存 PDF 文件“%1”：%2\n请换一个文件夹或文件名再试。")
                       .arg(QDir::toNativeSeparators(path), file.errorString()));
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
        printer_.reset();
        PdfTo(title, path, layout);
        return;
    }
    // The printer stays until the engine reports the print's end.
    WithHeader(title, [this] { page_.print(printer_.get()); });
}

void PagePrinter::OnPrinted(bool done) {
    if (printer_ == nullptr) {
        return;
    }
    page_.RunProgramScript(PrintHeaderRemovalScript());
    printer_.reset();
    End(done, QStringLiteral("打印没有完成。请检查打印机是否已连接并可以使用，然后再试一次。"));
}

void PagePrinter::End(bool done, const QString& failure) {
    busy_ = false;
    if (!done) {
        QMessageBox::warning(&window_, QString::fromStdString(form_.Caption()), failure);
    }
    emit Finished(done);
}

}  // namespace zemorix::desktop
