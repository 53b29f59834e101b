#include "app/population_window.h"

namespace zemorix::app {

void PopulationWindow::Load() {
    special::Form3::Load();
    seenPage_.clear();
    shown_.reset();
    if (!pending_) {
        return;
    }
    const history::Place place = *pending_;
    pending_.reset();
    Text1.SetText(place.item);
    if (place.choice >= 0 && place.choice < Combo1.ListCount()) {
        Combo1.UserSelect(place.choice);
    } else {
        Combo1.SetText(place.result);
    }
    Search();
}

std::optional<history::Place> PopulationWindow::PageShown() {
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
            history::Place place;
            place.module = history::kPopulationPage;
            place.choice = Combo1.ListIndex();
            place.item = Text1.Text();
            place.result = Combo1.Text();
            shown_ = place;
        }
    }
    return shown_;
}

}  // namespace zemorix::app
