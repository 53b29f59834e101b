#pragma once

// What the real-window benchmarks watch on an X server: when a top-level window's frame reaches
// the server, when a web view's page is drawn into its widget, and how much memory a process and
// its web-engine children hold. Shared by zemorix-window-bench and zemorix-window-floor, so that
// the program and its floor are measured by the same code.
#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class QApplication;
class QWidget;

namespace zemorix::bench {

// Nanoseconds of the monotonic clock (the one a launcher's time.monotonic_ns() reads).
int64_t NowNs();

// Watches every event of the application. A top-level window's repaint is run inside the watch
// and followed by a round trip to the X server, so that the time recorded is when the server has
// the frame; a web view's page frame is recorded when the engine's widget has rendered it (the
// window's repaint that shows it comes after).
class FrameWatch : public QObject {
  public:
    explicit FrameWatch(QApplication& application);
    ~FrameWatch() override;

    std::atomic<int64_t> firstWindowFrame{0};
    std::atomic<int64_t> lastWindowFrame{0};
    std::atomic<int64_t> lastPageFrame{0};
    std::atomic<int64_t> lastInput{0};  // a key or button press that came from the X server
    std::atomic<int64_t> lastPageLoad{0};
    std::atomic<int> windowFrames{0};
    std::atomic<int> pageFrames{0};

    // Called for every widget when it is first shown (on the GUI thread).
    std::function<void(QWidget&)> onShown;
    // Called after every window frame, page frame and page load (on the GUI thread).
    std::function<void()> onFrame;

    // ZEMORIX_BENCH_TRACE=paints: what happened when (frames, their kind, cost and widgets;
    // page frames; input), kept until the benchmark takes it. Any thread.
    bool Tracing() const { return tracePaints_; }
    void Note(int64_t at, QString what);
    std::vector<std::pair<int64_t, QString>> TakeTimeline();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Hook(QWidget& widget);
    void RoundTrip();

    QSet<QObject*> hooked_;
    // ZEMORIX_BENCH_TRACE=paints: the widgets each window frame painted, on stderr.
    bool tracePaints_ = qgetenv("ZEMORIX_BENCH_TRACE") == "paints";
    QString painted_;
    std::mutex timelineMutex_;
    std::vector<std::pair<int64_t, QString>> timeline_;
};

// Where one process's memory is, in bytes, from /proc/PID/smaps.
struct MemoryUse {
    int64_t privateAnonymous = 0;  // Private_Clean + Private_Dirty of anonymous mappings
    int64_t sharedLibraries = 0;   // resident pages of mapped .so files
    int64_t databaseFiles = 0;     // resident pages of mapped files in the database folder
    int64_t otherFiles = 0;        // resident pages of other mapped files (engine resources)
    int64_t sharedMemory = 0;      // resident shared memory (memfd, /dev/shm, SysV)
};

// `pid` (0: this process) and every process below it (the web engine's zygote, renderers and
// GPU process), each with its memory; `databaseFolder` tells the database files apart.
struct ProcessMemory {
    int pid = 0;
    std::string name;
    MemoryUse use;
};
std::vector<ProcessMemory> MemoryOfTree(const std::string& databaseFolder, int pid = 0);

// What `pid` (0: this process) and every process below it have read from storage so far: major
// page faults (code and mapped files paged in) and the bytes fetched (/proc/PID/stat and io).
struct DiskReads {
    int64_t majorFaults = 0;
    int64_t bytes = 0;
};
DiskReads DiskReadsOfTree(int pid = 0);

// Prints the memory of the tree as the benchmarks report it, one process a line and a total.
void PrintMemory(const std::vector<ProcessMemory>& tree, const char* when);

// Milliseconds since the launcher's clock reading in ZEMORIX_BENCH_LAUNCHED_NS, or -1.
double MillisecondsSinceLaunch(int64_t at);

// Reports start-up once: the window shown, its web view's page loaded and drawn, and a window
// frame after that. `done` gets the time of that frame.
class StartupWatch {
  public:
    StartupWatch(FrameWatch& watch, std::function<void(int64_t)> done);

  private:
    void Check();

    FrameWatch& watch_;
    std::function<void(int64_t)> done_;
    bool reported_ = false;
};

}  // namespace zemorix::bench
