#pragma once

#include <optional>
#include <string>

#include "history/place.h"
#include "special/form3.h"

namespace zemorix::app {

// The special-population window as the program builds it, for back and forward and the recent
// pages: it tells which page it shows (the drug name and the population searched), and it can
// be opened on such a page again, the name and the population filled in and searched as the
// user did.
class PopulationWindow : public special::Form3 {
  public:
    using special::Form3::Form3;

    void Load() override;

    // The next load fills in and searches `place`.
    void FillAtLoad(const history::Place& place) { pending_ = place; }
    // The page on show; none while the window is closed or shows no search.
    std::optional<history::Place> PageShown();

  private:
    std::optional<history::Place> pending_;
    // The page text when PageShown last looked, and what it showed then.
    std::string seenPage_;
    std::optional<history::Place> shown_;
};

}  // namespace zemorix::app
