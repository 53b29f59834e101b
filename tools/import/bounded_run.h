#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace zemorix::import {

// How much a run may take: address space in bytes (0: unbounded) and wall-clock time.
struct RunBudget {
    std::uint64_t memoryBytes = 0;
    std::chrono::milliseconds time{0};
};

// The budget for reading sources of `sourceBytes` in all: generous for an intact file (a
// gigabyte of address space and five seconds, plus 8 bytes and a millisecond per kilobyte of
// source, a rate forty times below the importer's), far below what a damaged one can make libmdb
// take when it runs away.
RunBudget BudgetFor(std::uint64_t sourceBytes);

// What the work writes: its own output and messages. Whatever else the child writes to its
// standard output or error (libmdb's warnings, which a damaged file can make run to hundreds of
// megabytes) is counted, and told in one line at the end.
using BoundedWork = std::function<int(std::ostream& out, std::ostream& err)>;

// Runs `work` in a child process held to `budget` and returns its exit status. The child dies
// with this process. When the child runs out of memory, of time or dies by a signal, or this
// process is asked to stop (SIGTERM, SIGINT, SIGHUP), the files and folders named in
// `leftovers` are removed, a message in Chinese and English goes to standard error, and the
// status is 1.
int RunBounded(const BoundedWork& work, const RunBudget& budget,
               const std::vector<std::string>& leftovers);

}  // namespace zemorix::import
