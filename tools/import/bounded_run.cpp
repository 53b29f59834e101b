#include "import/bounded_run.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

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

void LimitMemory(std::uint64_t bytes) {
    if (bytes == 0 || !kAddressSpaceLimitWorks) {
        return;
    }
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(RLIMIT_AS, &limit);
}

// The resident memory of process `pid` in bytes (0 when it cannot be read).
std::uint64_t ResidentBytes(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    statm >> size >> resident;
    return statm ? resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

void Report(const std::string& chinese, const std::string& english) {
    std::cerr << "zemorix-import: " << chinese << "\nzemorix-import: " << english << "\n";
}

}  // namespace

RunBudget BudgetFor(std::uint64_t sourceBytes) {
    const std::uint64_t kilobytes = sourceBytes / 1024;
    return {(std::uint64_t{1} << 30) + 8 * 1024 * kilobytes,
            std::chrono::milliseconds(5'000 + kilobytes)};
}

int RunBounded(const std::function<int()>& work, const RunBudget& budget,
               const std::vector<std::string>& leftovers) {
    std::cout.flush();
    std::cerr.flush();
    const pid_t child = ::fork();
    if (child < 0) {
        Report("无法启动导入进程。", "Cannot start the import process.");
        return 1;
    }
    if (child == 0) {
        LimitMemory(budget.memoryBytes);
        int status = 1;
        try {
            status = work();
        } catch (...) {
            status = 1;
        }
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        ::_exit(status);
    }
    const auto deadline = std::chrono::steady_clock::now() + budget.time;
    int status = 0;
    bool timedOut = false;
    bool overMemory = false;
    while (true) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            status = 0;
            break;
        }
        if (!timedOut && !overMemory && std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            timedOut = true;
        }
        // Also where the address-space limit cannot apply (under the sanitizers).
        if (!timedOut && !overMemory && budget.memoryBytes != 0 &&
            ResidentBytes(child) > budget.memoryBytes) {
            ::kill(child, SIGKILL);
            overMemory = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status) && !timedOut && !overMemory && WEXITSTATUS(status) == 0) {
        return 0;
    }
    // A failed import removes what it began; one ended from outside cannot.
    for (const std::string& file : leftovers) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    if (WIFEXITED(status) && !timedOut && !overMemory) {
        return WEXITSTATUS(status);
    }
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
