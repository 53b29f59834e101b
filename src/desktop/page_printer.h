#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "shell/form1.h"

class QPageLayout;
class QPrinter;
class QWidget;

namespace zemorix::desktop {

class WebPageView;

// Why a file of `bytes` bytes could not be saved at `path`, as far as can be found (the folder
// gone, a read-only file or folder, too little free space), in the user's words with what to do.
QString SaveFailureCause(const QString& path, qint64 bytes);

// Prints the main window's page through the system's print dialog, or saves it as a PDF file,
// with a line at the top of its first page naming it, the data version and the date
// (shell/printed_page.h). The default file name is the page's title. Nothing is printed or
// written when the user cancels; without a page the user is told so and nothing is written; a
// failure is told in a message box. A PDF file is written whole or not at all.
class PagePrinter : public QObject {
    Q_OBJECT
  public:
    // Asks where to save, `suggested` the path offered: the path chosen, "" when cancelled.
    using FileChooser = std::function<QString(QWidget& parent, const QString& suggested)>;
    // Asks for the printer and its settings: false when cancelled.
    using PrintChooser = std::function<bool(QWidget& parent, QPrinter& printer)>;

    PagePrinter(QWidget& window, WebPageView& page, shell::Form1& form);
    ~PagePrinter() override;
    PagePrinter(const PagePrinter&) = delete;
    PagePrinter& operator=(const PagePrinter&) = delete;

    void Print();
    void SaveAsPdf();
    // A print or a PDF under way: another waits until it has ended.
    bool Busy() const { return busy_; }

    // In place of the save dialog and the print dialog (tests: no modal dialog).
    void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    void SetPrintChooser(PrintChooser chooser) { choosePrinter_ = std::move(chooser); }

  signals:
    // A print or a PDF has ended: `done` false when it failed (the user has been told).
    void Finished(bool done);

  private:
    // The page's title, or "" after telling the user that no page is shown.
    QString TitleOrTell(const QString& what);
    // Puts the header line at the top of the page, then runs `then`.
    void WithHeader(const QString& title, std::function<void()> then);
    // The page with its header line as a PDF file at `path`, laid out as `layout` says.
    void PdfTo(const QString& title, const QString& path, const QPageLayout& layout);
    void WritePdf(const QString& path, const QByteArray& pdf);
    void OnPrinted(bool done);
    void End(bool done, const QString& failure = {});

    QWidget& window_;
    WebPageView& page_;
    shell::Form1& form_;
    FileChooser chooseFile_;
    PrintChooser choosePrinter_;
    std::unique_ptr<QPrinter> printer_;
    QString folder_;  // where the last PDF went, offered again
    bool busy_ = false;
};

}  // namespace zemorix::desktop
