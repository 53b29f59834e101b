#pragma once

#include "shell/place.h"

namespace zemorix::shell {
class Form1;
}

namespace zemorix::search {

// The places of the search view: the keyword, the result tab and row, the full page or the
// summary, and a drug's package-insert tab.
class SearchPlaces : public shell::PlaceSite {
  public:
    explicit SearchPlaces(shell::Form1& form) : form_(form) {}

    int Module() const override;
    std::optional<shell::Place> Shown() override;
    bool Reach(const shell::Place& place, const std::string& entry) override;
    // The search entry's text when the search was for its words before "(" (as the search
    // reads a suggestion such as "阿莫西林胶囊(安莫欣)"), else nothing: the keyword is typed.
    std::string OpenedWith(const shell::Place& place) const override;

  private:
    shell::Form1& form_;
};

}  // namespace zemorix::search
