#pragma once

#include <QUrl>
#include <QWebEnginePage>
#include <functional>

namespace zemorix::desktop {

// The page of a web view that shows only what the program writes into it. It loads the blank
// page it is asked for and then never navigates again: a link the user clicks, a form, a
// refresh or a frame of the page's own go nowhere. A web link (http, https) that the user
// clicks is handed to the link opener, the system browser unless a test replaces it. The
// page's console stays silent.
class ContainedPage : public QWebEnginePage {
    Q_OBJECT
  public:
    using LinkOpener = std::function<void(const QUrl&)>;

    explicit ContainedPage(QObject* parent = nullptr);

    // The next main-frame load is the blank page the program asks for.
    void ExpectBlank() { blankExpected_ = true; }
    void SetLinkOpener(LinkOpener opener) { openLink_ = std::move(opener); }

    // Whether a link to `url` that the user clicked goes to the system browser.
    static bool IsWebLink(const QUrl& url);

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;

  private:
    bool blankExpected_ = false;
    LinkOpener openLink_;
};

}  // namespace zemorix::desktop
