/*
 * Works out whether running as root would make the web engine end the program, and tells the user
 * so: always on stderr, and also in a message box when a display can show one. RefuseRoot makes
 * its own QApplication for that box, so it runs where no other application object exists.
 */
#include "desktop/root_refusal.h"

#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "desktop/application_setup.h"

namespace zemorix::desktop {

bool RootWouldStopTheEngine() {
    if (::geteuid() != 0) {
        return false;
    }
    const QByteArray disabled = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // The sandbox counts as off when QTWEBENGINE_DISABLE_SANDBOX holds anything but "0" (so "1"
    // turns it off), or the Chromium flags carry --no-sandbox.
    const bool sandboxOff = (!disabled.isEmpty() && disabled != "0") ||
                            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox");
    return !sandboxOff;
}

void RefuseRoot(int& argc, char** argv) {
    std::fprintf(stderr, "%s\n", kRootRefusal);
    std::fflush(stderr);
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool headless = platform.startsWith("offscreen") || platform.startsWith("minimal");
    const bool screen = !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
    // Offscreen or minimal platforms, or neither DISPLAY nor WAYLAND_DISPLAY set: the terminal
    // line is the only notice.
    if (headless || !screen) {
        return;
    }
    QApplication application(argc, argv);
    SetUpApplication(application);
    QMessageBox::critical(nullptr, QStringLiteral("Zemorix"), QString::fromUtf8(kRootRefusal));
}

}  // namespace zemorix::desktop
