#pragma once

#include "shell/place.h"

namespace zemorix::shell {
class Form1;
}

namespace zemorix::disease {

// The places of the disease module: the department and the disease chosen in it.
class DiseasePlaces : public shell::PlaceSite {
  public:
    explicit DiseasePlaces(shell::Form1& form) : form_(form) {}

    int Module() const override;
    std::optional<shell::Place> Shown() override;
    bool Reach(const shell::Place& place, const std::string& entry) override;

  private:
    shell::Form1& form_;
};

}  // namespace zemorix::disease
