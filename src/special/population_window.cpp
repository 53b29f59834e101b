#include "special/population_window.h"

namespace zemorix::special {

void PopulationWindow::Load() {
    Form3::Load();
    seenPage_.clear();
    shown_.reset();
    if (!pending_) {
        return;
    }
    const shell::Place place = *pending_;
    pending_.reset();
    Text1.SetText(place.item);
    if (place.choice >= 0 && place.choice < Combo1.ListCount()) {
        Combo1.UserSelect(place.choice);
    } else {
        Combo1.SetText(place.result);
    }
    Search();
}

bool PopulationWindow::Reach(const shell::Place& place, const std::string& /*entry*/) {
    if (!Visible() && open_) {
        // The next load fills in and searches the place.
        pending_ = place;
        open_();
    }
    return true;
}

std::optional<shell::Place> PopulationWindow::Shown() {
    if (!Visible()) {
        seenPage_.clear();
        shown_.reset();
        return std::nullopt;
    }
    // A page is what the last search showed: read when it changes, not while the user types
    // the next name.
    const std::string& page = WebBrowser1.Html();
    if (page != seenPage_) {
        seenPage_ = page;
        shown_.reset();
        if (!page.empty() && !WithoutBlanks(Text1.Text()).empty()) {
            shell::Place place;
            place.module = Module();
            place.choice = Combo1.ListIndex();
            place.item = Text1.Text();
            place.result = Combo1.Text();
            shown_ = place;
        }
    }
    return shown_;
}

}  // namespace zemorix::special
