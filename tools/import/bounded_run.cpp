/*
 * Runs one piece of import work in a forked child under a memory and time budget, and turns how
 * the child ended into an exit status and a message in two languages. The child sends its standard
 * output and error into a pipe, so whatever libmdb prints there is only counted by Noise in the
 * parent. The work itself writes to copies of the original descriptors through DescriptorBuffer
 * streams. The parent checks the child about every 20 ms and kills it on a stop signal, at the
 * deadline, or when its resident memory passes the budget. It drains the pipe meanwhile, so a
 * chatty child never blocks on a full pipe.
 */
#include "import/bounded_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <streambuf>

namespace zemorix::import {
namespace {

// The sanitizers reserve terabytes of address space up front: a limit on it would stop them.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceLimitWorks = false;
#else
constexpr bool kAddressSpaceLimitWorks = true;
#endif
#else
constexpr bool kAddressSpaceLimitWorks = true;
#endif

// Set by AskToStop on SIGTERM, SIGINT or SIGHUP and read by the parent's wait loop, which decides
// to kill the child.
volatile sig_atomic_t stopAsked = 0;

void AskToStop(int) {
    stopAsked = 1;
}

// A stream onto a file descriptor, unbuffered: the child's own output, apart from what libmdb
// writes on the standard streams.
class DescriptorBuffer : public std::streambuf {
  public:
    explicit DescriptorBuffer(int fd) : fd_(fd) {}

  protected:
    int_type overflow(int_type c) override {
        if (c == traits_type::eof()) {
            // A flush request reports success, because nothing is ever held back in a buffer.
            return traits_type::not_eof(c);
        }
        const char byte = traits_type::to_char_type(c);
        // The single byte goes through xsputn; a failed write returns eof, so the stream marks
        // itself bad.
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        std::streamsize done = 0;
        while (done < size) {
            const ssize_t written = ::write(fd_, data + done, static_cast<size_t>(size - done));
            // A write interrupted by a signal is retried; a zero or failing write ends the loop
            // and returns a short count.
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                break;
            }
            done += written;
        }
        return done;
    }

  private:
    int fd_;
};

void LimitMemory(std::uint64_t bytes) {
    // Zero means unbounded. Under a sanitizer only the parent's resident-memory check applies.
    if (bytes == 0 || !kAddressSpaceLimitWorks) {
        return;
    }
    // Soft and hard limits are equal, so the child cannot raise its own limit later.
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(RLIMIT_AS, &limit);
}

// The resident memory of process `pid` in bytes (0 when it cannot be read).
std::uint64_t ResidentBytes(pid_t pid) {
    // statm gives the total size first and then the resident size, both in pages; for example,
    // 25600 resident pages of 4096 bytes are 100 MiB.
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    statm >> size >> resident;
    // A failed read, for instance once the child is gone, gives 0, which never counts as over
    // budget.
    return statm ? resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

void Report(const std::string& chinese, const std::string& english) {
    std::cerr << "zemorix-import: " << chinese << "\nzemorix-import: " << english << "\n";
}

// Counts the lines of what libmdb wrote and keeps the first.
struct Noise {
    std::uint64_t lines = 0;
    std::string first;
    bool firstDone = false;

    void Take(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == '\n') {
                ++lines;
                // The first line ends only at a newline that follows some text, so leading empty
                // lines are skipped; at most 200 bytes of it are kept.
                firstDone = firstDone || !first.empty();
            } else if (!firstDone && first.size() < 200) {
                first += data[i];
            }
        }
    }
    void Drain(int fd) {
        // The parent's read end is non-blocking, so read fails with EAGAIN once the pipe is empty;
        // that, end of file and other errors all return.
        char buffer[65536];
        while (true) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) {
                Take(buffer, static_cast<size_t>(got));
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else {
                return;
            }
        }
    }
};

[[noreturn]] void RunChild(const BoundedWork& work, const RunBudget& budget, pid_t parent,
                           int noiseWrite) {
    // Dies with the parent: a reader left behind would go on under init until memory runs out.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl ran, the death signal would never come; a changed parent pid
    // shows this, and the child quits.
    if (::getppid() != parent) {
        ::_exit(1);
    }
    // The child inherits AskToStop across fork; the default handlers restored here let a signal
    // end the child at once.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::signal(signal, SIG_DFL);
    }
    LimitMemory(budget.memoryBytes);
    // The real output and error are copied before the redirect, so the work's streams still reach
    // them while libmdb's output goes to the pipe.
    const int out = ::dup(STDOUT_FILENO);
    const int err = ::dup(STDERR_FILENO);
    ::dup2(noiseWrite, STDOUT_FILENO);
    ::dup2(noiseWrite, STDERR_FILENO);
    ::close(noiseWrite);
    DescriptorBuffer outBuffer(out);
    DescriptorBuffer errBuffer(err);
    std::ostream outStream(&outBuffer);
    std::ostream errStream(&errBuffer);
    int status = 1;
    try {
        // An exception escaping the work gives exit status 1.
        status = work(outStream, errStream);
    } catch (...) {
        status = 1;
    }
    // _exit skips the normal flushing of C streams, so whatever libmdb still holds in stdio
    // buffers is pushed into the pipe first.
    std::fflush(nullptr);
    ::_exit(status);
}

}  // namespace

RunBudget BudgetFor(std::uint64_t sourceBytes) {
    // For a 10 MiB source (10240 KB): memory is 1 GiB + 80 MiB = 1104 MiB, and time is 5000 +
    // 10240 = 15240 ms.
    const std::uint64_t kilobytes = sourceBytes / 1024;
    return {(std::uint64_t{1} << 30) + 8 * 1024 * kilobytes,
            std::chrono::milliseconds(5'000 + kilobytes)};
}

int RunBounded(const BoundedWork& work, const RunBudget& budget,
               const std::vector<std::string>& leftovers) {
    // Buffered output is flushed before fork; otherwise both processes could write the same
    // pending text.
    std::cout.flush();
    std::cerr.flush();
    struct sigaction stop {};
    stop.sa_handler = AskToStop;
    sigemptyset(&stop.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &stop, nullptr);
    }
    int noise[2];
    // O_CLOEXEC keeps the pipe out of any program that is exec'd.
    if (::pipe2(noise, O_CLOEXEC) != 0) {
        Report("无法启动导入进程（系统资源不足）。请关闭一些程序后再试。",
               "Cannot start the import process.");
        return 1;
    }
    // The pid is taken before fork so the child can compare it with getppid.
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        Report("无法启动导入进程（系统资源不足）。请关闭一些程序后再试。",
               "Cannot start the import process.");
        return 1;
    }
    if (child == 0) {
        ::close(noise[0]);
        RunChild(work, budget, parent, noise[1]);
    }
    ::close(noise[1]);
    ::fcntl(noise[0], F_SETFL, O_NONBLOCK);
    Noise heard;
    const auto deadline = std::chrono::steady_clock::now() + budget.time;
    int status = 0;
    bool timedOut = false;
    bool overMemory = false;
    bool stopped = false;
    while (true) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            break;
        }
        // Interrupted waits simply repeat the loop.
        if (done < 0 && errno != EINTR) {
            status = 0;
            break;
        }
        // Only one kill is ever sent: once any reason is recorded, the loop just waits to reap the
        // child. A stop request is checked before the deadline, and the deadline before memory.
        const bool running = !timedOut && !overMemory && !stopped;
        if (running && stopAsked != 0) {
            ::kill(child, SIGKILL);
            stopped = true;
        } else if (running && std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            timedOut = true;
        } else if (running && budget.memoryBytes != 0 &&
                   ResidentBytes(child) > budget.memoryBytes) {
            // Also where the address-space limit cannot apply (under the sanitizers).
            ::kill(child, SIGKILL);
            overMemory = true;
        }
        pollfd wait{noise[0], POLLIN, 0};
        // The 20 ms poll paces the loop as well as collecting output.
        if (::poll(&wait, 1, 20) > 0) {
            heard.Drain(noise[0]);
        }
    }
    // What the child wrote just before it ended is collected after the loop.
    heard.Drain(noise[0]);
    ::close(noise[0]);
    // After the outcome's own message, which the user must read first.
    struct TellNoise {
        const Noise& heard;
        // The destructor runs at every return below, after the outcome's own Report, so the noise
        // summary always comes last.
        ~TellNoise() {
            if (heard.lines > 0 || !heard.first.empty()) {
                Report("读取时 libmdb 另外报告了 " + std::to_string(heard.lines) +
                           " 行警告（未逐行显示；第一行：" + heard.first + "）。",
                       "libmdb reported " + std::to_string(heard.lines) +
                           " more lines of warnings while reading (not shown; the first: " +
                           heard.first + ").");
            }
        }
    } tellNoise{heard};
    // A stop signal that arrives while the child fails also counts as a stop; a child that exited
    // with 0 still succeeds.
    stopped = stopped || (stopAsked != 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0));
    if (WIFEXITED(status) && !timedOut && !overMemory && !stopped && WEXITSTATUS(status) == 0) {
        return 0;
    }
    // A failed import removes what it began; one ended from outside cannot.
    for (const std::string& file : leftovers) {
        std::error_code ignored;
        // Removal errors are ignored so that every leftover is tried.
        std::filesystem::remove_all(file, ignored);
    }
    if (stopped) {
        Report("导入已中止，没有留下任何文件；正在使用的数据没有改变。",
               "The import was stopped; no file was left behind and the data in use is unchanged.");
        return 1;
    }
    // The child's own non-zero exit is passed on without a message here; the work already wrote
    // its own.
    if (WIFEXITED(status) && !timedOut && !overMemory) {
        return WEXITSTATUS(status);
    }
    // With the budget from the 10 MiB example, this gives "15" seconds and 1157627904 >> 20 =
    // "1104" MB.
    const std::string seconds = std::to_string(budget.time.count() / 1000);
    const std::string megabytes = std::to_string(budget.memoryBytes >> 20);
    if (timedOut) {
        Report("导入失败：读取源文件超过了 " + seconds +
                   " 秒仍未完成，源文件可能已损坏。没有写入任何数据库文件。请重新复制原始数据库文件"
                   "后再导入。",
               "Import failed: reading the source took longer than " + seconds +
                   " s; the source file may be damaged. No database file was written. Copy the "
                   "original database file again, then import it.");
    } else if (overMemory) {
        Report(
            "导入失败：读取源文件用的内存超过了 " + megabytes +
                " MB，源文件可能已损坏。没有写入任何数据库文件。请重新复制原始数据库文件后再导入。",
            "Import failed: reading the source took more than " + megabytes +
                " MB of memory; the source file may be damaged. No database file was "
                "written. Copy the original database file again, then import it.");
    } else {
        // The remaining case is a child killed by a signal the parent did not send.
        Report("导入失败：读取源文件时出错（信号 " + std::to_string(WTERMSIG(status)) +
                   "，内存上限 " + megabytes +
                   " MB），源文件可能已损坏。没有写入任何数据库文件。请重新复制原始数据库文件后再导"
                   "入。",
               "Import failed: reading the source failed (signal " +
                   std::to_string(WTERMSIG(status)) + ", memory limit " + megabytes +
                   " MB); the source file may be damaged. No database file was written. Copy the "
                   "original database file again, then import it.");
    }
    return 1;
}

}  // namespace zemorix::import
