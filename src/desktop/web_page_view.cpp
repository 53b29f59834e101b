#include "desktop/web_page_view.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontInfo>
#include <QWebEngineSettings>

#include "desktop/page_script.h"

namespace zemorix::desktop {

WebPageView::WebPageView(QWidget* parent) : QWebEngineView(parent) {
    // The engine would otherwise offer copy, save and inspect: pages stay read-only.
    setContextMenuPolicy(Qt::NoContextMenu);
    // Pages without a font of their own show in the Song face the controls use. The engine
    // resolves "宋体" through the same font configuration as Qt, so take Qt's answer.
    const QString songFamily = QFontInfo(QFont(QStringLiteral("宋体"))).family();
    QWebEngineSettings* pageSettings = settings();
    pageSettings->setFontFamily(QWebEngineSettings::StandardFont, songFamily);
    pageSettings->setFontFamily(QWebEngineSettings::SerifFont, songFamily);
    connect(this, &QWebEngineView::loadFinished, this, [this] { OnLoadFinished(); });
}

void WebPageView::StartBlank() {
    if (blankStarted_) {
        return;
    }
    blankStarted_ = true;
    // An empty page that counts as a local file in the program folder, not about:blank: the
    // engine refuses file URLs (the package-insert images beside the program) to about:blank.
    setHtml(QString(), QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/"));
}

void WebPageView::WritePage(const std::string& page) {
    QString script = DocumentWriteScript(page);
    if (!blankLoaded_) {
        pendingScripts_.push_back(std::move(script));
        return;
    }
    this->page()->runJavaScript(script);
}

void WebPageView::OnLoadFinished() {
    // Only the blank page is ever navigated to; later writes do not navigate.
    if (!blankStarted_ || blankLoaded_) {
        return;
    }
    blankLoaded_ = true;
    for (const QString& script : pendingScripts_) {
        page()->runJavaScript(script);
    }
    pendingScripts_.clear();
    emit BlankPageLoaded();
}

void WebPageView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

}  // namespace zemorix::desktop
