#pragma once

#include <string>
#include <vector>

#include "app/program.h"
#include "drive/window_stack.h"
#include "fuzz/hostile_text.h"

namespace zemorix::fuzz {

// Whether a user can act on the control, by the driver's rule (forms/reach.h), and it is not the
// search prompt, which the desktop draws as the entry's placeholder.
bool UserCanReach(app::Program& program, const forms::Control& control);

// Every window of the program, the main window first.
std::vector<forms::Window*> EveryWindow(app::Program& program);

// Writes random script lines that act as a hostile user would: every command on every control
// the user can reach in the three windows (visible and enabled), with hostile texts, and now
// and then on a window behind the one in front.
class ActionGenerator {
  public:
    ActionGenerator(app::Program& program, drive::WindowStack& windows, Random& random)
        : program_(program), windows_(windows), random_(random), texts_(random) {}

    // The next line of the script.
    std::string Next();

  private:
    struct Target {
        forms::Control* control;
        std::string name;  // as the script names it
    };
    // The controls of `window` that a user can reach: shown, enabled, in a shown container.
    std::vector<Target> Reachable(forms::Window& window) const;
    std::string ActOn(const Target& target);
    // The rows the screen shows now, as material for typed texts.
    std::vector<std::string> Seen() const;
    size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    app::Program& program_;
    drive::WindowStack& windows_;
    Random& random_;
    HostileText texts_;
};

}  // namespace zemorix::fuzz
