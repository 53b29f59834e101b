#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

namespace zemorix::desktop {

// Lets a page load only what lies on this machine and belongs to the program: data: URLs (the
// blank page, pictures stored in the text) and files inside one folder (the package-insert
// images). Anything else, the network first of all, is blocked before it is asked for.
class LocalRequestGuard : public QWebEngineUrlRequestInterceptor {
  public:
    LocalRequestGuard(QString allowedFolder, QObject* parent = nullptr);

    bool Allows(const QUrl& url) const;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

  private:
    QString allowedFolder_;
};

}  // namespace zemorix::desktop
