#pragma once

#include <random>
#include <string>
#include <vector>

namespace zemorix::fuzz {

using Random = std::mt19937_64;

// Texts a hostile user types or pastes: quotes, brackets and wildcards, blanks, full-width
// forms, control characters, characters beyond U+FFFF, very long pastes, and the names the
// screen shows, cut and mixed with all of these.
class HostileText {
  public:
    explicit HostileText(Random& random) : random_(random) {}

    // A text to type or to put on the clipboard. `seen` are texts on screen now (list rows),
    // which lead the handlers to real records.
    std::string Next(const std::vector<std::string>& seen);
    // A key name or one character, for the key command.
    std::string Key();

  private:
    std::string Fragment(const std::vector<std::string>& seen);
    size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

    Random& random_;
};

// The TEXT argument of a script line: a double-quoted string with the driver's escapes, so
// that any text (blanks at either end, control characters, the empty text) passes unchanged.
std::string QuoteText(const std::string& text);

}  // namespace zemorix::fuzz
