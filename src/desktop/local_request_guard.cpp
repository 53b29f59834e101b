#include "desktop/local_request_guard.h"

#include <QDir>

namespace zemorix::desktop {

LocalRequestGuard::LocalRequestGuard(QString allowedFolder, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent),
      allowedFolder_(QDir::cleanPath(std::move(allowedFolder)) + QLatin1Char('/')) {}

bool LocalRequestGuard::Allows(const QUrl& url) const {
    if (url.scheme() == QLatin1String("data")) {
        return true;
    }
    if (!url.isLocalFile() || !url.host().isEmpty()) {
        return false;
    }
    // Cleaned first, so that "KVXQ/../../etc" does not pass as a file of the folder.
    return QDir::cleanPath(url.toLocalFile()).startsWith(allowedFolder_);
}

void LocalRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (!Allows(info.requestUrl())) {
        info.block(true);
    }
}

}  // namespace zemorix::desktop
