// zemorix-window-floor [--widgets] [WIDTH HEIGHT]: the floors that the program's start-up and
// memory are measured against. A bare QWebEngineView in a window showing a blank page, and
// nothing else; it reports as zemorix-window-bench --start-up does: the milliseconds from the
// launcher's clock reading (ZEMORIX_BENCH_LAUNCHED_NS) to the first window frame that shows the
// loaded page, then the memory of its processes once they have settled. --widgets: a plain Qt
// Widgets window instead (an entry over a list, no web engine), reported at its first frame, the
// floor of the program's first frame that takes typing.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "window_probe.h"

namespace {

// Prints start-up as zemorix-window-bench --start-up does, then the memory two seconds later.
void Report(int64_t at, int64_t applicationReady, int64_t shown) {
    std::printf("start-up %.1f ms\n", zemorix::bench::MillisecondsSinceLaunch(at));
    std::printf("start-up phases: application %.1f, shown %.1f ms\n",
                zemorix::bench::MillisecondsSinceLaunch(applicationReady),
                zemorix::bench::MillisecondsSinceLaunch(shown));
    std::fflush(stdout);
    QTimer::singleShot(2000, [] {
        zemorix::bench::PrintMemory(zemorix::bench::MemoryOfTree(""), "at start");
        QCoreApplication::quit();
    });
}

}  // namespace

int main(int argc, char** argv) {
    const bool widgets = argc > 1 && std::strcmp(argv[1], "--widgets") == 0;
    const int sizeAt = widgets ? 2 : 1;
    const int width = argc > sizeAt + 1 ? std::atoi(argv[sizeAt]) : 1024;
    const int height = argc > sizeAt + 1 ? std::atoi(argv[sizeAt + 1]) : 768;
    // The program's own set-up before its application object, so that both log alike.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const int64_t applicationReady = zemorix::bench::NowNs();
    zemorix::bench::FrameWatch watch(application);
    int64_t shown = 0;
    std::unique_ptr<QWidget> window;
    if (widgets) {
        bool reported = false;
        watch.onFrame = [&] {
            if (!reported && watch.firstWindowFrame != 0) {
                reported = true;
                Report(watch.firstWindowFrame, applicationReady, shown);
            }
        };
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        auto* layout = new QVBoxLayout(window.get());
        auto* entry = new QLineEdit;
        auto* list = new QListWidget;
        list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        layout->addWidget(entry);
        layout->addWidget(list);
        entry->setFocus();
    }
    std::unique_ptr<zemorix::bench::StartupWatch> startup;
    if (!widgets) {
        startup = std::make_unique<zemorix::bench::StartupWatch>(
            watch, [&](int64_t at) { Report(at, applicationReady, shown); });
        auto view = std::make_unique<QWebEngineView>();
        view->resize(width, height);
        view->setHtml(QString(), QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/"));
        window = std::move(view);
    }
    window->show();
    shown = zemorix::bench::NowNs();
    return QApplication::exec();
}
