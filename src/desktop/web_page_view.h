#pragma once

#include <QString>
#include <QWebEngineView>
#include <string>
#include <vector>

namespace zemorix::desktop {

// The web view of a window: it loads a blank page once, and every page is then written into
// that document by script. Writes made before the blank page has loaded wait for it. It never
// shows a context menu.
class WebPageView : public QWebEngineView {
    Q_OBJECT
  public:
    explicit WebPageView(QWidget* parent = nullptr);

    // Starts the one navigation, to the blank page.
    void StartBlank();
    bool BlankStarted() const { return blankStarted_; }
    bool BlankLoaded() const { return blankLoaded_; }
    // Replaces the page's content by `page`.
    void WritePage(const std::string& page);

  signals:
    // The blank page has loaded; pages written so far are in it.
    void BlankPageLoaded();

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void OnLoadFinished();

    bool blankStarted_ = false;
    bool blankLoaded_ = false;
    std::vector<QString> pendingScripts_;
};

}  // namespace zemorix::desktop
