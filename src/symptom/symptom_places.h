#pragma once

#include "shell/place.h"

namespace zemorix::shell {
class Form1;
}

namespace zemorix::symptom {

// The places of the symptom module: the body region, the symptom, and the result tab, row and
// full page of its related records.
class SymptomPlaces : public shell::PlaceSite {
  public:
    explicit SymptomPlaces(shell::Form1& form) : form_(form) {}

    int Module() const override;
    std::optional<shell::Place> Shown() override;
    bool Reach(const shell::Place& place, const std::string& entry) override;

  private:
    shell::Form1& form_;
};

}  // namespace zemorix::symptom
