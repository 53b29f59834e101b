#pragma once

#include <functional>
#include <optional>
#include <string>

#include "shell/place.h"
#include "special/form3.h"

namespace zemorix::special {

// The special-population window with its places, for back and forward and the recent pages:
// it tells which page it shows (the drug name and the population searched), and it can be
// opened on such a page again, the name and the population filled in and searched as the user
// did.
class PopulationWindow : public Form3, public shell::PlaceSite {
  public:
    using Form3::Form3;

    void Load() override;

    // How the window is opened over the main window, as its navigation entry opens it.
    void OpensBy(std::function<void()> open) { open_ = std::move(open); }

    int Module() const override { return shell::kPopulationPage; }
    // The page on show; none while the window is closed or shows no search.
    std::optional<shell::Place> Shown() override;
    // Opens the window on `place` when it is closed; always reached (the page says what the
    // search finds).
    bool Reach(const shell::Place& place, const std::string& entry) override;

  private:
    std::function<void()> open_;
    std::optional<shell::Place> pending_;
    // The page text when Shown last looked, and what it showed then.
    std::string seenPage_;
    std::optional<shell::Place> shown_;
};

}  // namespace zemorix::special
