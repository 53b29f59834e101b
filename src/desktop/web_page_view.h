#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWebEngineView>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/contained_page.h"

class QLabel;
class QWebEngineFindTextResult;

namespace zemorix::desktop {

// The web view of a window: it loads a blank page once, and every page is then written into
// that document by script. Writes made before the blank page has loaded wait for it; each page
// written starts at its top. It never shows the engine's context menu: a right click asks for
// the window's (MenuRequested).
//
// What a page holds comes from the databases and is shown, never obeyed: no script of the page
// runs (the program's own writes run in a script world of their own), nothing is loaded from
// the network or from files outside the image folder, and the view never leaves the page the
// program wrote. Reading is eased by a style sheet of the view's own (line height, a measure
// for wide windows) that leaves the page's text as written.
//
// The view shows the page last written, or a short notice in its place: a page beyond the
// bounds of shell::OversizedPageNotice never reaches the engine; a write still running when the
// next comes is abandoned; a page the engine has not laid out within the layout bound is
// given up, its renderer ended and started afresh, and the notice shown. A renderer that ends
// for any reason comes back with the page the view shows.
class WebPageView : public QWebEngineView {
    Q_OBJECT
  public:
    // `imageFolder`: the one folder whose files a page may show (the package-insert images).
    explicit WebPageView(const QString& imageFolder, QWidget* parent = nullptr);

    // The next view made waits with the engine until its window's first frame is painted (or a
    // moment has passed, or something needs its page): starting the engine takes longer than
    // the rest of the window, which meanwhile shows and takes typing. The view shows blank
    // until then, as before its blank page has loaded. For the program's main window, when it
    // is composed in software (see ComposedInSoftware).
    static void WaitWithTheEngineForTheFirstFrame();
    // Starts the engine's page of this view now if it waits (see above).
    void StartEngine();
    bool EngineStarted() const { return page_ != nullptr; }

    // Starts the one navigation, to the blank page.
    void StartBlank();
    bool BlankStarted() const { return blankStarted_; }
    bool BlankLoaded() const { return blankLoaded_; }
    // Replaces the page's content by `page`.
    void WritePage(const std::string& page);
    // Empties the page of a view put away hidden: shown again, it shows nothing of that page,
    // not even for a frame.
    void Clear();
    // While held, a page written waits, and only the last one goes to the engine on release:
    // an action that writes its page twice (emptied, then filled) costs the engine one write
    // and the screen one frame. A hold left by mistake ends when the event loop next turns.
    void HoldWrites();
    void ReleaseWrites();
    // How many page writes have gone to the engine so far.
    int WritesSent() const { return writesSent_; }
    // How long a page may take to be written and laid out (4 s unless a test shortens it).
    void SetLayoutBound(int milliseconds) { layoutBoundMs_ = milliseconds; }
    // Whether a page write is still on its way to the engine (waiting, running or queued).
    bool Writing() const {
        return writing_ || queued_.has_value() || held_.has_value() || !pendingScripts_.empty();
    }

    // Scrolls the page by one screenful: down for `pages` > 0, up for `pages` < 0.
    void ScrollPages(int pages);
    // Shows the page written last from `top` (the page's pixels) down. Every page written
    // starts at its top.
    void ScrollTo(int top);
    // Highlights `texts` in the page shown, after its write (see MarkScript).
    void Mark(const std::vector<std::string>& texts);
    // Runs `script` in the world of the program's own page scripts; `done` gets its value.
    void RunProgramScript(const QString& script,
                          const std::function<void(const QVariant&)>& done = {});

    // The zoom of the page: 1 is 100 %. The view keeps it across page writes.
    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);
    // The next or previous step of the zoom scale from the current zoom.
    static double ZoomStep(double zoom, int steps);

    // A renderer that ends unasked this many times within kRendererEndWindowMs is not started
    // again: the view says so in place of the page, and the user may try again from there.
    static constexpr int kMostRendererEnds = 3;
    static constexpr qint64 kRendererEndWindowMs = 60000;
    bool GaveUpRenderer() const { return gaveUp_; }
    // Starts a renderer again after the view gave up (the user's "重试").
    void RetryRenderer();

    // Where a web link the user clicks goes (the system browser by default).
    void SetLinkOpener(ContainedPage::LinkOpener opener);

  signals:
    // The blank page has loaded; pages written so far are in it.
    void BlankPageLoaded();
    // The zoom changed, by the keyboard or by Ctrl and the mouse wheel.
    void ZoomChanged(double zoom);
    // The last page written has run in the engine and is laid out; the engine paints it next.
    void PageWritten();
    // The page is scrolled to `top` (the page's pixels) now.
    void Scrolled(int top);
    // The user asked for the page's menu (a right click, the menu key) at `globalPosition`.
    void MenuRequested(QPoint globalPosition);

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Runs a script of the program on the page written last: with its write while that
    // waits, else after it.
    void AfterPage(const QString& script);
    void OnLoadFinished();
    // Sends the write script of a page, or keeps it until the engine is ready for it.
    void Dispatch(QString script);
    // Runs the write of a page (a write script) and watches that it ends within the bound.
    void Send(const QString& script);
    void OnWritten(int serial);
    // Ends the renderer that holds a write past its bound; the view comes back with `script`.
    void Restart(const QString& script);
    void OnRendererEnded();
    // Loads the blank page again in a new renderer.
    void ReloadBlank();
    void GiveUpRenderer();

    QString imageFolder_;
    ContainedPage* page_ = nullptr;  // none while the view waits for the first frame
    ContainedPage::LinkOpener linkOpener_;
    bool startScheduled_ = false;
    bool blankStarted_ = false;
    bool blankLoaded_ = false;
    double zoom_ = 1.0;
    std::vector<QString> pendingScripts_;
    // The page write running in the engine, and the next one waiting for it.
    bool writing_ = false;
    int writeSerial_ = 0;
    int writesSent_ = 0;
    QElapsedTimer writeClock_;
    QString shown_;  // the write script of the page the view shows or is writing
    std::optional<QString> queued_;
    bool holding_ = false;
    std::optional<QString> held_;  // the last page written while held
    QString slowNotice_;           // the write script of the notice for a page not laid out in time
    QTimer watchdog_;
    int layoutBoundMs_ = 4000;
    bool restarting_ = false;
    // The renderer the page was loaded in (kept: the engine forgets it before it reports the
    // end).
    qint64 rendererPid_ = 0;
    bool blankAnnounced_ = false;
    // When the renderer ended unasked, on `life_`'s clock, the last few.
    QElapsedTimer life_;
    std::vector<qint64> rendererEnds_;
    bool gaveUp_ = false;
    QLabel* gaveUpNote_ = nullptr;
};

}  // namespace zemorix::desktop
