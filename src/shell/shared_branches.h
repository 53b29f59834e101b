#pragma once

#include <functional>
#include <map>

namespace zemorix::shell {

// The branches of a handler that several modules share (the Combo1 and List6 clicks). Each
// module registers its branch under its module number. A click tests the numbers from the
// highest down (3, 2, 1), reading the module number afresh before each test, and runs the
// branch of every number that matches: no branch changes the number, so one runs, or none.
class SharedBranches {
  public:
    using Branch = std::function<void()>;

    void Register(int moduleNumber, Branch branch) { branches_[moduleNumber] = std::move(branch); }

    void Run(const std::function<int()>& moduleNumber) const {
        for (const auto& [number, branch] : branches_) {
            if (moduleNumber() == number) {
                branch();
            }
        }
    }

  private:
    std::map<int, Branch, std::greater<>> branches_;
};

}  // namespace zemorix::shell
