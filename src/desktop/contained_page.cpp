#include "desktop/contained_page.h"

#include <QDesktopServices>

namespace zemorix::desktop {
namespace {

// Where a link meant for a new window lands: nowhere. A web link is handed to the opener of
// the page it came from, and the stand-in goes away.
class NewWindowCatcher : public QWebEnginePage {
  public:
    NewWindowCatcher(QObject* parent, ContainedPage::LinkOpener opener)
        : QWebEnginePage(parent), openLink_(std::move(opener)) {}

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
        if (type == NavigationTypeLinkClicked && ContainedPage::IsWebLink(url) && openLink_) {
            openLink_(url);
        }
        deleteLater();
        return false;
    }

  private:
    ContainedPage::LinkOpener openLink_;
};

}  // namespace

ContainedPage::ContainedPage(QObject* parent)
    : QWebEnginePage(parent), openLink_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {}

bool ContainedPage::IsWebLink(const QUrl& url) {
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

bool ContainedPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                            bool isMainFrame) {
    if (!isMainFrame) {
        // A frame of the page may hold only an empty document of its own.
        return url.scheme() == QLatin1String("about");
    }
    if (blankExpected_ && type != NavigationTypeLinkClicked &&
        type != NavigationTypeFormSubmitted) {
        blankExpected_ = false;
        return true;
    }
    if (type == NavigationTypeLinkClicked) {
        // A jump within the page stays on it.
        if (url.matches(this->url(), QUrl::RemoveFragment) && url.hasFragment()) {
            return true;
        }
        if (IsWebLink(url) && openLink_) {
            openLink_(url);
        }
    }
    return false;
}

QWebEnginePage* ContainedPage::createWindow(WebWindowType) {
    return new NewWindowCatcher(this, openLink_);
}

void ContainedPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                             const QString&) {}

}  // namespace zemorix::desktop
