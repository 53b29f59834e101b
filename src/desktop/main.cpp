// zemorix: the desktop program. No command-line options.
#include <QApplication>
#include <QCoreApplication>

#include "desktop/application_setup.h"
#include "desktop/desktop_preferences.h"
#include "desktop/desktop_session.h"

int main(int argc, char** argv) {
    zemorix::desktop::PrepareProcess();
    QApplication application(argc, argv);
    zemorix::desktop::SetUpApplication(application);
    zemorix::desktop::DesktopPreferences preferences;
    zemorix::desktop::DesktopSession session(QCoreApplication::applicationDirPath().toStdString(),
                                             &preferences);
    if (!session.Start()) {
        return 1;
    }
    session.Show();
    return QApplication::exec();
}
