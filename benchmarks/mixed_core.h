#pragma once

#include <cstdint>

namespace zemorix::bench {

// Runs `count` steps of the mixed run drawn with `seed` in the headless program on the benchmark
// databases, then their queries on the bare engine, and prints both tables.
int RunMixed(std::uint32_t seed, int count);

}  // namespace zemorix::bench
