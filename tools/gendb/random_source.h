#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zemorix::gendb {

// A small deterministic random source (splitmix64): the same seed gives the same numbers on
// every platform and library, which the standard distributions do not promise.
class RandomSource {
  public:
    explicit RandomSource(std::uint64_t seed) : state_(seed) {}
    // An independent stream for one purpose (a table, a row), so that changing how one table
    // is generated leaves the others as they were.
    RandomSource(std::uint64_t seed, std::string_view purpose, std::uint64_t index = 0)
        : state_(Mix(seed, purpose, index)) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // A number in [0, n); n > 0.
    int Below(int n) { return static_cast<int>((Next() >> 11) % static_cast<std::uint64_t>(n)); }
    // A number in [low, high].
    int Between(int low, int high) { return low + Below(high - low + 1); }
    bool Percent(int percent) { return Below(100) < percent; }
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
    }

  private:
    static std::uint64_t Mix(std::uint64_t seed, std::string_view purpose, std::uint64_t index) {
        std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a over the purpose
        for (char c : purpose) {
            h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        }
        RandomSource mixer(seed ^ h ^ (index * 0xd1342543de82ef95ULL));
        return mixer.Next();
    }

    std::uint64_t state_;
};

}  // namespace zemorix::gendb
