#pragma once

#include "shell/place.h"

namespace zemorix::shell {
class Form1;
}

namespace zemorix::drug {

// The places of the drug module: the initial, the drug chosen and its package-insert tab.
class DrugPlaces : public shell::PlaceSite {
  public:
    explicit DrugPlaces(shell::Form1& form) : form_(form) {}

    int Module() const override;
    std::optional<shell::Place> Shown() override;
    bool Reach(const shell::Place& place, const std::string& entry) override;

  private:
    shell::Form1& form_;
};

}  // namespace zemorix::drug
