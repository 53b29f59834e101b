// zemorix: the desktop program. No command-line options.
#include <QApplication>
#include <QCoreApplication>

#include "desktop/application_setup.h"
#include "desktop/desktop_preferences.h"
#include "desktop/desktop_session.h"
#include "desktop/root_refusal.h"

int main(int argc, char** argv) {
    zemorix::desktop::PrepareProcess();
    if (zemorix::desktop::RootWouldStopTheEngine()) {
        zemorix::desktop::RefuseRoot(argc, argv);
        return 1;
    }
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
