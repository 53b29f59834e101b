#include "desktop/application_setup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>
#include <filesystem>

#include "desktop/artwork.h"
#include "desktop/composition.h"
#include "desktop/memory_return.h"

namespace zemorix::desktop {
namespace {

// The program folder before QApplication can tell it.
std::filesystem::path ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(".") : self.parent_path();
}

void QuietWebEngine() {
    // The engine's context report (a screenful on every start) and the notice of a disabled
    // sandbox are Qt's; the rest is Chromium's own log, of which only fatal errors remain.
    QLoggingCategory::setFilterRules(
        QStringLiteral("qt.webenginecontext.info=false\n"
                       "default.info=false"));
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--log-level")) {
        flags.append(flags.isEmpty() ? "" : " ").append("--log-level=3");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
}

// The program's page views share two renderer processes, not one each: each renderer of its
// own costs ~6 MB of private memory, and the views are never busy at once (the look-up windows
// are modal). Not one for all: sharing it with the look-up views made ahead, the main window's
// page drew its last frame ~150 ms late after its box changed (entering the symptom module).
void ShareRenderers() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--renderer-process-limit")) {
        flags.append(flags.isEmpty() ? "" : " ").append("--renderer-process-limit=2");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
}

}  // namespace

void PrepareProcess() {
    ReturnLargeBlocksWhenFreed();
    if (!qEnvironmentVariableIsSet("FONTCONFIG_FILE")) {
        const std::filesystem::path config = ExecutableFolder() / kFontConfigFileName;
        std::error_code error;
        if (std::filesystem::is_regular_file(config, error)) {
            qputenv("FONTCONFIG_FILE", QByteArray::fromStdString(config.string()));
        }
    }
    if (!qEnvironmentVariableIsSet(kWebEngineLogVariable)) {
        QuietWebEngine();
    }
    ShareRenderers();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void SetUpApplication(QApplication& application) {
    QCoreApplication::setOrganizationName(QStringLiteral("Zemorix"));
    QCoreApplication::setApplicationName(QStringLiteral("zemorix"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryName));
    // One icon for every window: an icon of a window's own, made with each look-up window,
    // would leave its pictures in Qt's pixmap cache each time.
    QApplication::setWindowIcon(WindowIcon());
    LoadQtTranslations(application);
    ChooseComposition();
}

bool LoadQtTranslations(QApplication& application) {
    const QLocale system;
    const QLocale chinese =
        system.language() == QLocale::Chinese ? system : QLocale(QLocale::Chinese, QLocale::China);
    auto* translator = new QTranslator(&application);
    if (!translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace zemorix::desktop
