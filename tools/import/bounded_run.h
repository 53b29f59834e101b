#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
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

// Runs `work` in a child process held to `budget` and returns its exit status. When the child
// runs out of memory, of time or dies by a signal, the files named in `leftovers` are removed,
// a message in Chinese and English goes to standard error, and the status is 1.
int RunBounded(const std::function<int()>& work, const RunBudget& budget,
               const std::vector<std::string>& leftovers);

}  // namespace zemorix::import
