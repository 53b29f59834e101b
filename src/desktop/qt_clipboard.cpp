/*
 * Reads the system clipboard's text as a UTF-8 std::string.
 */
#include "desktop/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zemorix::desktop {

std::string QtClipboard::Text() const {
    return QGuiApplication::clipboard()->text().toStdString();
}

}  // namespace zemorix::desktop
