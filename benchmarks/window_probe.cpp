/*
 * Measures, for the real-window benchmarks, when a window's frames reach the X server, when a web
 * view's page renders and loads, and how much memory and storage reading a process tree has.
 * FrameWatch filters every application event: it runs each top-level repaint itself, waits for the
 * server, stamps the shared atomic fields and calls onFrame. StartupWatch takes over onFrame and
 * reports once from those stamps. The memory and disk functions walk /proc to find the process
 * tree, then read each member's smaps, stat and io files.
 */
#include "window_probe.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWebEngineView>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace zemorix::bench {

int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds and nanoseconds joined into one count, e.g. 2 s and 500 ns give 2,000,000,500.
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

FrameWatch::FrameWatch(QApplication& application) {
    // A filter on the application object sees the events of every object, which is how windows and
    // widgets are found without being registered.
    application.installEventFilter(this);
}

FrameWatch::~FrameWatch() {
    // Removes the filter only while an application object still exists.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

void FrameWatch::RoundTrip() {
    // Null on any platform other than X11, and then a frame's time is just when Qt finished
    // painting it.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    // The server answers requests in order, so the reply to GetInputFocus means the drawing
    // requests sent before it have been handled; the reply is freed and errors are ignored.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void FrameWatch::Hook(QWidget& widget) {
    // A widget gets a Show event each time it is shown again, so without this set its signals
    // would be connected more than once.
    if (hooked_.contains(&widget)) {
        return;
    }
    hooked_.insert(&widget);
    // Forgetting a destroyed widget lets a later widget at the same address be hooked.
    QObject::connect(&widget, &QObject::destroyed, this,
                     [this](QObject* gone) { hooked_.remove(gone); });
    // The web engine draws a page into a QQuickWidget of its own; its scene is rendered in the
    // GUI thread, and the window's repaint then shows it.
    if (auto* quick = qobject_cast<QQuickWidget*>(&widget)) {
        // A direct connection runs the lambda in whichever thread emits the signal; the fields it
        // writes are atomic and Note takes a lock.
        QObject::connect(
            quick->quickWindow(), &QQuickWindow::afterRendering, this,
            [this] {
                lastPageFrame = NowNs();
                ++pageFrames;
                if (tracePaints_) {
                    Note(lastPageFrame, QStringLiteral("page frame %1").arg(pageFrames.load()));
                }
                if (onFrame) {
                    onFrame();
                }
            },
            Qt::DirectConnection);
    }
    // loadFinished is counted whether or not the load succeeded.
    if (auto* web = qobject_cast<QWebEngineView*>(&widget)) {
        QObject::connect(web, &QWebEngineView::loadFinished, this, [this] {
            lastPageLoad = NowNs();
            if (tracePaints_) {
                Note(lastPageLoad, QStringLiteral("load finished"));
            }
            if (onFrame) {
                onFrame();
            }
        });
    }
    if (onShown) {
        onShown(widget);
    }
}

bool FrameWatch::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::UpdateRequest:
        case QEvent::Expose: {
            // A repaint of a whole window: run it here, then wait for the server to have it.
            const bool window =
                watched->isWindowType() ||
                (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow());
            // Repaints of child widgets go on to normal delivery.
            if (!window) {
                break;
            }
            const int64_t start = NowNs();
            const bool expose = event->type() == QEvent::Expose;
            // Delivering here makes the repaint, and the Paint events of its widgets, happen
            // before the round trip, so the time taken covers both.
            watched->event(event);
            RoundTrip();
            lastWindowFrame = NowNs();
            // Set only by the first window frame and never changed afterwards.
            if (firstWindowFrame == 0) {
                firstWindowFrame = lastWindowFrame.load();
            }
            ++windowFrames;
            if (tracePaints_) {
                Note(lastWindowFrame,
                     QStringLiteral("window frame %1 (%2 of %3, %4 ms):%5")
                         .arg(windowFrames.load())
                         .arg(expose ? QStringLiteral("expose") : QStringLiteral("update"))
                         .arg(QString::fromLatin1(watched->metaObject()->className()))
                         .arg(static_cast<double>(lastWindowFrame - start) / 1e6, 0, 'f', 1)
                         .arg(painted_));
                // Emptied so the next frame lists only its own painted widgets.
                painted_.clear();
            }
            if (onFrame) {
                onFrame();
            }
            // Returning true stops Qt from delivering the same repaint a second time.
            return true;  // delivered already
        }
        case QEvent::Paint:
            // Paint events arrive during the window repaint run above, so painted_ gathers the
            // widgets of the frame in progress.
            if (tracePaints_ && watched->isWidgetType()) {
                const auto* widget = static_cast<QWidget*>(watched);
                painted_ += QStringLiteral(" %1(%2,%3 %4x%5)")
                                .arg(QString::fromLatin1(widget->metaObject()->className()))
                                .arg(widget->x())
                                .arg(widget->y())
                                .arg(widget->width())
                                .arg(widget->height());
            }
            break;
        case QEvent::Show:
            if (watched->isWidgetType()) {
                Hook(*static_cast<QWidget*>(watched));
            }
            break;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            // Only presses from the window system count; events that the program posts or sends
            // itself are skipped.
            if (event->spontaneous()) {
                lastInput = NowNs();
                if (tracePaints_) {
                    Note(lastInput,
                         QStringLiteral("input to %1")
                             .arg(QString::fromLatin1(watched->metaObject()->className())));
                }
            }
            break;
        case QEvent::MouseButtonRelease:
            if (event->spontaneous() && tracePaints_) {
                Note(NowNs(), QStringLiteral("release to %1")
                                  .arg(QString::fromLatin1(watched->metaObject()->className())));
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void FrameWatch::Note(int64_t at, QString what) {
    // Locked because Note may be called from any thread.
    const std::lock_guard<std::mutex> lock(timelineMutex_);
    timeline_.emplace_back(at, std::move(what));
}

std::vector<std::pair<int64_t, QString>> FrameWatch::TakeTimeline() {
    const std::lock_guard<std::mutex> lock(timelineMutex_);
    std::vector<std::pair<int64_t, QString>> taken;
    // Swapping leaves the timeline empty, so each entry is taken only once.
    taken.swap(timeline_);
    return taken;
}

namespace {

bool IsAnonymous(const std::string& path) {
    return path.empty() || path == "[heap]" || path.rfind("[stack", 0) == 0 ||
           path.rfind("[anon", 0) == 0;
}

bool IsSharedMemory(const std::string& path) {
    return path.rfind("/memfd:", 0) == 0 || path.rfind("/dev/shm/", 0) == 0 ||
           path.rfind("/SYSV", 0) == 0 || path.rfind("/dev/zero", 0) == 0;
}

bool IsLibrary(const std::string& path) {
    // Matches versioned names such as libfoo.so.6, and any name that contains ".so".
    const std::string name = std::filesystem::path(path).filename().string();
    return name.find(".so") != std::string::npos;
}

MemoryUse MemoryOf(int pid, const std::string& databaseFolder) {
    MemoryUse use;
    // If the process is gone the file does not open, the loop does not run, and all counts stay
    // zero.
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    std::string path;
    while (std::getline(smaps, line)) {
        // A mapping's header: "start-end perms offset dev inode [path]".
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') < line.find(' ')) {
            // Field lines start with a key such as "AnonHugePages:"; although 'A' is a hex digit,
            // that key has no '-' before its first space, so it is not read as a header.
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode;
            fields >> range >> perms >> offset >> device >> inode;
            // Holds the rest of the header (empty for anonymous mappings) and applies to every
            // field line that follows, until the next header.
            std::getline(fields >> std::ws, path);
            continue;
        }
        std::istringstream fields(line);
        std::string key;
        int64_t kb = 0;
        fields >> key >> kb;
        // Values are in kB, e.g. "Rss: 12 kB" gives 12288 bytes.
        const int64_t bytes = kb * 1024;
        // Anonymous mappings count only private pages; file and shared mappings count Rss, which
        // includes pages shared with other processes, so a library's page can be counted once per
        // process in the total.
        if (IsAnonymous(path)) {
            if (key == "Private_Clean:" || key == "Private_Dirty:") {
                use.privateAnonymous += bytes;
            }
        } else if (key == "Rss:") {
            if (IsSharedMemory(path)) {
                use.sharedMemory += bytes;
            } else if (!databaseFolder.empty() && path.rfind(databaseFolder, 0) == 0) {
                use.databaseFiles += bytes;
            } else if (IsLibrary(path)) {
                use.sharedLibraries += bytes;
            } else {
                use.otherFiles += bytes;
            }
        }
    }
    return use;
}

std::string NameOf(int pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Parent of every process, from /proc/PID/stat.
std::map<int, int> Parents() {
    std::map<int, int> parents;
    // Only directories with all-digit names are processes.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
        const size_t close = text.rfind(')');
        // The last ')' is searched for because the name may hold ')', e.g. "12 (a) b) S 1" leaves
        // " S 1", giving state S and parent 1.
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream rest(text.substr(close + 1));
        std::string state;
        int parent = 0;
        rest >> state >> parent;
        parents[std::stoi(name)] = parent;
    }
    return parents;
}

// `pid` (0: this process) and every process below it.
std::vector<int> TreeOf(int pid) {
    if (pid == 0) {
        pid = static_cast<int>(QCoreApplication::applicationPid());
    }
    const std::map<int, int> parents = Parents();
    std::vector<int> tree = {pid};
    // A breadth-first walk over a vector that grows; an index is used because push_back can
    // invalidate iterators. Each step scans every process, and a process is added only once
    // because it has only one parent.
    for (size_t i = 0; i < tree.size(); ++i) {
        for (const auto& [child, parent] : parents) {
            if (parent == tree[i]) {
                tree.push_back(child);
            }
        }
    }
    return tree;
}

}  // namespace

std::vector<ProcessMemory> MemoryOfTree(const std::string& databaseFolder, int pid) {
    std::string folder = databaseFolder;
    if (!folder.empty()) {
        std::error_code error;
        const auto real = std::filesystem::canonical(folder, error);
        // Resolved so that it matches the real paths in smaps; if resolving fails, for example
        // when the folder does not exist, the given text is kept.
        folder = (error ? folder : real.string()) + "/";
    }
    std::vector<ProcessMemory> result;
    // Processes are read one after another, so one that exits in between is listed with an empty
    // name and zeros.
    for (int member : TreeOf(pid)) {
        result.push_back({member, NameOf(member), MemoryOf(member, folder)});
    }
    return result;
}

DiskReads DiskReadsOfTree(int pid) {
    DiskReads reads;
    for (int member : TreeOf(pid)) {
        const std::string proc = "/proc/" + std::to_string(member);
        std::ifstream stat(proc + "/stat");
        std::string text;
        std::getline(stat, text);
        // After "pid (comm)": state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt.
        const size_t close = text.rfind(')');
        if (close != std::string::npos) {
            std::istringstream rest(text.substr(close + 1));
            std::string field;
            // Skips state, ppid, pgrp, session, tty_nr, tpgid, flags, minflt and cminflt, so that
            // the next read is majflt.
            for (int i = 0; i < 9; ++i) {
                rest >> field;
            }
            int64_t faults = 0;
            rest >> faults;
            reads.majorFaults += faults;
        }
        std::ifstream io(proc + "/io");
        std::string key;
        int64_t value = 0;
        // Lines read as "key: value"; if the io file cannot be read, no bytes are added for that
        // process.
        while (io >> key >> value) {
            if (key == "read_bytes:") {
                reads.bytes += value;
            }
        }
    }
    return reads;
}

void PrintMemory(const std::vector<ProcessMemory>& tree, const char* when) {
    // 1048576 bytes print as 1.0.
    auto mb = [](int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
    MemoryUse total;
    std::printf(
        "memory %s (MB): private-anonymous shared-libraries database-files other-files "
        "shared-memory  process\n",
        when);
    for (const ProcessMemory& process : tree) {
        const MemoryUse& u = process.use;
        std::printf("memory-process %.1f %.1f %.1f %.1f %.1f  %s\n", mb(u.privateAnonymous),
                    mb(u.sharedLibraries), mb(u.databaseFiles), mb(u.otherFiles),
                    mb(u.sharedMemory), process.name.c_str());
        total.privateAnonymous += u.privateAnonymous;
        total.sharedLibraries += u.sharedLibraries;
        total.databaseFiles += u.databaseFiles;
        total.otherFiles += u.otherFiles;
        total.sharedMemory += u.sharedMemory;
    }
    std::printf("memory-total %.1f %.1f %.1f %.1f %.1f  %zu processes\n",
                mb(total.privateAnonymous), mb(total.sharedLibraries), mb(total.databaseFiles),
                mb(total.otherFiles), mb(total.sharedMemory), tree.size());
    std::fflush(stdout);
}

double MillisecondsSinceLaunch(int64_t at) {
    const char* launched = std::getenv("ZEMORIX_BENCH_LAUNCHED_NS");
    if (launched == nullptr) {
        // -1 marks that no launch time was given, so the printed start-up is negative rather than
        // missing.
        return -1;
    }
    // E.g. a launch at 1,000,000,000 ns and at = 1,250,000,000 ns give 250.0 ms.
    return static_cast<double>(at - std::atoll(launched)) / 1e6;
}

StartupWatch::StartupWatch(FrameWatch& watch, std::function<void(int64_t)> done)
    : watch_(watch), done_(std::move(done)) {
    // Replaces any onFrame set before, so the frame watch serves this one caller.
    watch_.onFrame = [this] { Check(); };
}

void StartupWatch::Check() {
    // The page's first frame is drawn into the window by a window frame after it; the page
    // counts as there once it has loaded as well.
    if (reported_ || watch_.lastPageLoad == 0 || watch_.pageFrames == 0 ||
        watch_.lastWindowFrame <= watch_.lastPageFrame) {
        return;
    }
    reported_ = true;
    // The load can finish after the frame that shows the page, e.g. page frame 100, window frame
    // 120 and load 130 report 130.
    done_(std::max<int64_t>(watch_.lastWindowFrame, watch_.lastPageLoad));
}

}  // namespace zemorix::bench
