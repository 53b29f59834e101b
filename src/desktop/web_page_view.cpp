#include "desktop/web_page_view.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMetaObject>
#include <QPalette>
#include <QQuickWidget>
#include <QShowEvent>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <utility>

#include "desktop/local_request_guard.h"
#include "desktop/page_script.h"
#include "desktop/prompt_frames.h"
#include "shell/page_bound.h"

namespace zemorix::desktop {

namespace {

// The renderers the program ended itself, the last few: views share renderers, and each
// learns of the end on its own.
std::vector<qint64>& RenderersEndedByProgram() {
    static std::vector<qint64> ended;
    return ended;
}

void NoteEndedByProgram(qint64 pid) {
    constexpr size_t kKept = 8;
    auto& ended = RenderersEndedByProgram();
    if (ended.size() == kKept) {
        ended.erase(ended.begin());
    }
    ended.push_back(pid);
}

bool EndedByProgram(qint64 pid) {
    const auto& ended = RenderersEndedByProgram();
    return pid > 0 && std::find(ended.begin(), ended.end(), pid) != ended.end();
}

// Set for the next view made (the engine is one per process).
bool& WaitingForFirstFrame() {
    static bool waiting = false;
    return waiting;
}

}  // namespace
namespace {

// The steps of the zoom, as browsers offer them.
constexpr std::array<double, 13> kZoomSteps = {0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                               1.25, 1.5,  1.75, 2.0, 2.5, 3.0};

// A write that has run this long when the next one comes is given up at once, not waited for.
constexpr qint64 kAbandonAfterMs = 500;

// The end of a page write: the page is laid out before the write reports back, so that a page
// the engine cannot lay out keeps the write from ending.
const QString kLayOut = QStringLiteral(
    "void (document.documentElement && document.documentElement.getBoundingClientRect());");

void ContainSettings(QWebEngineSettings& settings) {
    // The page's own scripts never run: markup in a stored text is shown, never obeyed.
    settings.setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings.setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings.setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings.setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    // The blank page counts as a local file, so that it may show the package-insert images;
    // which files it may load is LocalRequestGuard's to say, and no script of its own runs to
    // read one.
    settings.setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings.setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings.setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings.setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings.setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings.setAttribute(QWebEngineSettings::WebGLEnabled, false);
    settings.setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    settings.setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings.setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings.setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    settings.setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings.setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    settings.setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings.setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    settings.setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings.setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

}  // namespace

WebPageView::WebPageView(const QString& imageFolder, QWidget* parent)
    : QWebEngineView(parent), imageFolder_(imageFolder) {
    // The engine's own menu would offer to navigate, save and inspect: a right click asks for
    // the window's menu instead (contextMenuEvent).
    setContextMenuPolicy(Qt::DefaultContextMenu);
    life_.start();
    watchdog_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, [this] {
        // The notice itself is never given up: it would only be written again.
        if (writing_ && shown_ != slowNotice_) {
            slowNotice_ =
                DocumentWriteScript(shell::SlowPageNotice(std::max(1, layoutBoundMs_ / 1000))) +
                ReadingStyleScript();
            Restart(queued_ ? *queued_ : slowNotice_);
        }
    });
    if (!std::exchange(WaitingForFirstFrame(), false)) {  // only the one view waits
        StartEngine();
        return;
    }
    // Blank, as the engine's view is before its first page, until the engine starts.
    QPalette blank = palette();
    blank.setColor(QPalette::Window, Qt::white);
    setPalette(blank);
    setAutoFillBackground(true);
    // A window not painted soon (started minimised, hidden) does not keep its page waiting.
    constexpr int kLongestWaitMs = 1000;
    QTimer::singleShot(kLongestWaitMs, this, [this] { StartEngine(); });
}

void WebPageView::WaitWithTheEngineForTheFirstFrame() {
    WaitingForFirstFrame() = true;
}

void WebPageView::StartEngine() {
    if (page_ != nullptr) {
        return;
    }
    page_ = new ContainedPage(this);
    page_->setUrlRequestInterceptor(new LocalRequestGuard(imageFolder_, page_));
    if (linkOpener_) {
        page_->SetLinkOpener(std::move(linkOpener_));
    }
    setPage(page_);
    QWebEngineSettings* pageSettings = settings();
    ContainSettings(*pageSettings);
    // Pages without a font of their own show in the Song face the controls use. The engine
    // resolves "宋体" through the same font configuration as Qt, so take Qt's answer.
    const QString songFamily = QFontInfo(QFont(QStringLiteral("宋体"))).family();
    pageSettings->setFontFamily(QWebEngineSettings::StandardFont, songFamily);
    pageSettings->setFontFamily(QWebEngineSettings::SerifFont, songFamily);

    // The reading style on the blank page; each page write puts it back (document.open()
    // empties the document, its style included).
    QWebEngineScript reading;
    reading.setName(QStringLiteral("zemorix-reading"));
    reading.setInjectionPoint(QWebEngineScript::DocumentReady);
    reading.setWorldId(QWebEngineScript::ApplicationWorld);
    reading.setSourceCode(ReadingStyleScript());
    page_->scripts().insert(reading);

    connect(this, &QWebEngineView::loadFinished, this, [this] { OnLoadFinished(); });
    connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] { OnRendererEnded(); });
    // The engine tells the scroll position in the view's pixels; the page's are those at 100 %.
    connect(page_, &QWebEnginePage::scrollPositionChanged, this, [this](const QPointF& position) {
        emit Scrolled(static_cast<int>(std::lround(position.y() / std::max(zoom_, 0.01))));
    });
    setZoomFactor(zoom_);
    if (isVisible()) {
        // The engine learns that its view shows from the show event, which came before it.
        QShowEvent shown;
        QWebEngineView::showEvent(&shown);
    }
    if (blankStarted_) {
        ReloadBlank();
    }
}

void WebPageView::StartBlank() {
    if (blankStarted_) {
        return;
    }
    blankStarted_ = true;
    if (page_ != nullptr) {
        ReloadBlank();
    }
}

void WebPageView::WritePage(const std::string& page) {
    const std::optional<std::string> notice = shell::OversizedPageNotice(page);
    QString script =
        DocumentWriteScript(notice ? *notice : page) + ReadingStyleScript() + ScrollToScript(0);
    if (holding_) {
        held_ = std::move(script);
        return;
    }
    Dispatch(std::move(script));
}

void WebPageView::Clear() {
    if (page_ == nullptr || !blankStarted_) {
        return;
    }
    // The engine keeps the last frame it drew for a hidden page and puts it up again for a
    // moment when the page shows: the page stays visible to the engine, so that the frame it
    // keeps is the empty page's.
    page_->setVisible(true);
    WritePage("");
}

void WebPageView::HoldWrites() {
    if (holding_) {
        return;
    }
    holding_ = true;
    QMetaObject::invokeMethod(
        this, [this] { ReleaseWrites(); }, Qt::QueuedConnection);
}

void WebPageView::ReleaseWrites() {
    holding_ = false;
    if (held_) {
        QString script = std::move(*held_);
        held_.reset();
        Dispatch(std::move(script));
    }
}

void WebPageView::Dispatch(QString script) {
    if (!blankLoaded_) {
        // Only the last page written shows; the earlier ones would only delay it.
        pendingScripts_.assign(1, std::move(script));
        return;
    }
    if (!writing_) {
        Send(script);
    } else if (writeClock_.elapsed() >= kAbandonAfterMs) {
        Restart(script);
    } else {
        queued_ = std::move(script);  // replaces a page that never showed
    }
}

void WebPageView::Send(const QString& script) {
    shown_ = script;
    queued_.reset();
    writing_ = true;
    ++writesSent_;
    const int serial = ++writeSerial_;
    writeClock_.start();
    watchdog_.start(layoutBoundMs_);
    page_->runJavaScript(script + kLayOut, QWebEngineScript::ApplicationWorld,
                         [this, serial](const QVariant&) { OnWritten(serial); });
}

void WebPageView::OnWritten(int serial) {
    if (serial != writeSerial_ || !writing_) {
        return;  // a write given up
    }
    writing_ = false;
    watchdog_.stop();
    if (queued_) {
        const QString next = *queued_;
        Send(next);
        return;
    }
    emit PageWritten();
}

void WebPageView::Restart(const QString& script) {
    writing_ = false;
    ++writeSerial_;
    watchdog_.stop();
    queued_.reset();
    shown_ = script;
    blankLoaded_ = false;
    pendingScripts_.assign(1, script);
    const qint64 pid = page_->renderProcessPid();
    restarting_ = true;
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0) {
        NoteEndedByProgram(pid);
        return;  // the blank page loads again once the engine knows the renderer ended
    }
    OnRendererEnded();
}

void WebPageView::OnRendererEnded() {
    // The page the view shows comes back in a new renderer (a renderer shared with another
    // window's view ends for both).
    if (!restarting_) {
        writing_ = false;
        ++writeSerial_;
        watchdog_.stop();
        blankLoaded_ = false;
        pendingScripts_.assign(1, queued_ ? *queued_ : shown_);
        queued_.reset();
    }
    // A renderer shared with another view that ended it (a page not laid out in time) was
    // ended on purpose here too: it does not count towards giving up.
    const bool asked = restarting_ || EndedByProgram(rendererPid_);
    restarting_ = false;
    if (!blankStarted_ || gaveUp_) {
        return;
    }
    if (!asked) {
        // A renderer that keeps ending (no memory for it, a broken engine) is not started
        // over and over, each start costing a core: after a few it is given up, and the
        // second start waits a moment.
        const qint64 now = life_.elapsed();
        std::erase_if(rendererEnds_, [now](qint64 at) { return now - at > kRendererEndWindowMs; });
        rendererEnds_.push_back(now);
        if (std::ssize(rendererEnds_) >= kMostRendererEnds) {
            GiveUpRenderer();
            return;
        }
        if (rendererEnds_.size() > 1) {
            constexpr int kSecondStartAfterMs = 1000;
            QTimer::singleShot(kSecondStartAfterMs, this, [this] {
                if (!gaveUp_ && !blankLoaded_) {
                    ReloadBlank();
                }
            });
            return;
        }
    }
    ReloadBlank();
}

void WebPageView::ReloadBlank() {
    page_->ExpectBlank();
    // An empty page that counts as a local file in the program folder, not about:blank: the
    // engine refuses file URLs (the package-insert images beside the program) to about:blank.
    setHtml(QString(), QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/"));
}

void WebPageView::GiveUpRenderer() {
    gaveUp_ = true;
    if (gaveUpNote_ == nullptr) {
        gaveUpNote_ = new QLabel(this);
        gaveUpNote_->setObjectName(QStringLiteral("rendererGivenUp"));
        gaveUpNote_->setWordWrap(true);
        gaveUpNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        gaveUpNote_->setMargin(24);
        gaveUpNote_->setAutoFillBackground(true);
        gaveUpNote_->setStyleSheet(QStringLiteral("background: white; color: #555;"));
        gaveUpNote_->setTextFormat(Qt::RichText);
        connect(gaveUpNote_, &QLabel::linkActivated, this, [this] { RetryRenderer(); });
    }
    gaveUpNote_->setText(
        QStringLiteral(
            "页面无法显示：显示页面的引擎进程在一分钟内接连 %1 "
            "次意外退出，常见的原因是内存不足，已停止重新启动它。请关闭其他程序释放内存，"
            "然后<a href=\"retry\">点这里重试</a>；如果仍然这样，请重新启动本程序。")
            .arg(kMostRendererEnds));
    gaveUpNote_->setGeometry(rect());
    gaveUpNote_->show();
    gaveUpNote_->raise();
}

void WebPageView::RetryRenderer() {
    if (!gaveUp_) {
        return;
    }
    gaveUp_ = false;
    rendererEnds_.clear();
    if (gaveUpNote_ != nullptr) {
        gaveUpNote_->hide();
    }
    ReloadBlank();
}

void WebPageView::resizeEvent(QResizeEvent* event) {
    QWebEngineView::resizeEvent(event);
    if (gaveUpNote_ != nullptr) {
        gaveUpNote_->setGeometry(rect());
    }
}

void WebPageView::RunProgramScript(const QString& script,
                                   const std::function<void(const QVariant&)>& done) {
    // A script of the program acts on the page written before it.
    ReleaseWrites();
    StartEngine();
    page_->runJavaScript(script, QWebEngineScript::ApplicationWorld, done);
}

void WebPageView::ScrollTo(int top) {
    AfterPage(ScrollToScript(top));
}

void WebPageView::Mark(const std::vector<std::string>& texts) {
    AfterPage(MarkScript(texts));
}

void WebPageView::AfterPage(const QString& script) {
    // After the page it belongs to: with its write while that waits, else after it.
    if (held_) {
        *held_ += script;
    } else if (queued_) {
        *queued_ += script;
    } else if (!blankLoaded_) {
        if (!pendingScripts_.empty()) {
            pendingScripts_.back() += script;
        }
    } else {
        page_->runJavaScript(script, QWebEngineScript::ApplicationWorld);
    }
}

void WebPageView::ScrollPages(int pages) {
    if (blankLoaded_ && pages != 0) {
        RunProgramScript(ScrollPagesScript(pages));
    }
}

double WebPageView::ZoomStep(double zoom, int steps) {
    // The step nearest the zoom, then `steps` steps on, within the scale.
    const auto nearest = std::min_element(
        kZoomSteps.begin(), kZoomSteps.end(),
        [zoom](double a, double b) { return std::abs(a - zoom) < std::abs(b - zoom); });
    const auto at = std::clamp<std::ptrdiff_t>((nearest - kZoomSteps.begin()) + steps, 0,
                                               std::ssize(kZoomSteps) - 1);
    return kZoomSteps[static_cast<size_t>(at)];
}

void WebPageView::SetZoom(double zoom) {
    zoom = std::clamp(zoom, kZoomSteps.front(), kZoomSteps.back());
    const bool changed = std::abs(zoom - zoom_) > 1e-9;
    zoom_ = zoom;
    if (page_ != nullptr) {
        setZoomFactor(zoom_);  // else set when the engine starts
    }
    if (changed) {
        emit ZoomChanged(zoom_);
    }
}

void WebPageView::SetLinkOpener(ContainedPage::LinkOpener opener) {
    if (page_ == nullptr) {
        linkOpener_ = std::move(opener);
        return;
    }
    page_->SetLinkOpener(std::move(opener));
}

void WebPageView::OnLoadFinished() {
    if (const qint64 pid = page_->renderProcessPid(); pid > 0) {
        rendererPid_ = pid;
    }
    // The engine sets its own zoom on a load; the view's is the one that counts.
    setZoomFactor(zoom_);
    // Only the blank page is ever navigated to; later writes do not navigate.
    if (!blankStarted_ || blankLoaded_) {
        return;
    }
    blankLoaded_ = true;
    std::vector<QString> scripts;
    scripts.swap(pendingScripts_);
    for (const QString& script : scripts) {
        if (!script.isEmpty()) {
            Send(script);
        }
    }
    // A blank page loaded again for a new renderer is no news to the program.
    if (!blankAnnounced_) {
        blankAnnounced_ = true;
        emit BlankPageLoaded();
    }
}

// While the view waits with the engine it is a plain widget: the engine's view would make a
// page of its own on the first event that needs one.
bool WebPageView::event(QEvent* event) {
    if (page_ != nullptr) {
        return QWebEngineView::event(event);
    }
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            event->ignore();
            return true;
        default:
            return QWidget::event(event);
    }
}

void WebPageView::showEvent(QShowEvent* event) {
    if (page_ != nullptr) {
        QWebEngineView::showEvent(event);
    } else {
        QWidget::showEvent(event);
    }
}

void WebPageView::hideEvent(QHideEvent* event) {
    if (page_ != nullptr) {
        QWebEngineView::hideEvent(event);
    } else {
        QWidget::hideEvent(event);
    }
}

void WebPageView::closeEvent(QCloseEvent* event) {
    if (page_ != nullptr) {
        QWebEngineView::closeEvent(event);
    } else {
        QWidget::closeEvent(event);
    }
}

void WebPageView::paintEvent(QPaintEvent* event) {
    QWebEngineView::paintEvent(event);
    if (page_ == nullptr && !startScheduled_) {
        // The frame this paint belongs to reaches the screen before the next turn of the
        // event loop: the engine starts after it.
        startScheduled_ = true;
        QTimer::singleShot(0, this, [this] { StartEngine(); });
    }
}

void WebPageView::contextMenuEvent(QContextMenuEvent* event) {
    // Never the engine's menu (it would offer to navigate, save or inspect): the window's own.
    event->accept();
    emit MenuRequested(event->globalPos());
}

// The engine draws the page in a child widget of its own, made when it first shows: Ctrl and
// the wheel over it zoom the page in the view's steps, so that the view knows the zoom, and its
// frames are drawn as they come.
void WebPageView::childEvent(QChildEvent* event) {
    QWebEngineView::childEvent(event);
    if (event->added() && event->child()->isWidgetType()) {
        event->child()->installEventFilter(this);
        auto* scene = qobject_cast<QQuickWidget*>(event->child());
        if (scene != nullptr && scene->findChild<PromptFrames*>() == nullptr) {
            new PromptFrames(*scene);
        }
    }
}

bool WebPageView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if ((wheel->modifiers() & Qt::ControlModifier) && wheel->angleDelta().y() != 0) {
            SetZoom(ZoomStep(zoom_, wheel->angleDelta().y() > 0 ? 1 : -1));
            return true;
        }
    }
    return QWebEngineView::eventFilter(watched, event);
}

}  // namespace zemorix::desktop
