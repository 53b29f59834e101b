#pragma once

#include <cstddef>

namespace zemorix::bench {

class ProgramOnFolder;

// Runs the compatibility window's check on the pairs of its benchmark, each pair and each of
// its names alone; returns how many checks ran.
size_t RunCompatibilityChecks(ProgramOnFolder& program);

// Runs every keystroke and search of the search benchmarks, and the compatibility checks
// above, and compares each query text with
// the form in which the program gave it to the engine: every column of every row, in order.
// Prints what it compared; returns the number of queries whose rows differ.
int CheckSearchForms();

}  // namespace zemorix::bench
