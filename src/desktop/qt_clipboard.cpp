#include "desktop/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zemorix::desktop {

std::string QtClipboard::Text() const {
    return QGuiApplication::clipboard()->text().toStdString();
}

void QtClipboard::ClearIfOurs() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard()) {
        clipboard->clear();
    }
}

}  // namespace zemorix::desktop
