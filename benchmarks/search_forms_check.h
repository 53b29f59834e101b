#pragma once

namespace zemorix::bench {

// Runs every keystroke and search of the search benchmarks and compares each query text with
// the form in which the program gave it to the engine: every column of every row, in order.
// Prints what it compared; returns the number of queries whose rows differ.
int CheckSearchForms();

}  // namespace zemorix::bench
