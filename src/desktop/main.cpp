// zemorix: the desktop program. No command-line options.
#include <QApplication>
#include <QCoreApplication>

#include "desktop/desktop_session.h"

int main(int argc, char** argv) {
    zemorix::desktop::PrepareProcess();
    QApplication application(argc, argv);
    zemorix::desktop::DesktopSession session(QCoreApplication::applicationDirPath().toStdString());
    if (!session.Start()) {
        return 1;
    }
    session.Show();
    return QApplication::exec();
}
