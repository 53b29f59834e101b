// zemorix-window-floor [WIDTH HEIGHT]: the floor that the program's start-up and memory are
// measured against. A bare QWebEngineView in a window showing a blank page, and nothing else;
// it reports as zemorix-window-bench --start-up does: the milliseconds from the launcher's clock
// reading (ZEMORIX_BENCH_LAUNCHED_NS) to the first window frame that shows the loaded page, then
// the memory of its processes once they have settled.
#include <QApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>

#include "window_probe.h"

int main(int argc, char** argv) {
    // The program's own set-up before its application object, so that both log alike.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const int64_t applicationReady = zemorix::bench::NowNs();
    zemorix::bench::FrameWatch watch(application);
    int64_t shown = 0;
    zemorix::bench::StartupWatch startup(watch, [&](int64_t at) {
        std::printf("start-up %.1f ms\n", zemorix::bench::MillisecondsSinceLaunch(at));
        std::printf("start-up phases: application %.1f, shown %.1f ms\n",
                    zemorix::bench::MillisecondsSinceLaunch(applicationReady),
                    zemorix::bench::MillisecondsSinceLaunch(shown));
        std::fflush(stdout);
        QTimer::singleShot(2000, [] {
            zemorix::bench::PrintMemory(zemorix::bench::MemoryOfTree(""), "at start");
            QCoreApplication::quit();
        });
    });
    QWebEngineView view;
    view.resize(argc > 2 ? std::atoi(argv[1]) : 1024, argc > 2 ? std::atoi(argv[2]) : 768);
    view.setHtml(QString(), QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/"));
    view.show();
    shown = zemorix::bench::NowNs();
    return QApplication::exec();
}
