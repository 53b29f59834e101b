/*
 * Maps the search view to and from a shell place. Shown yields the keyword only while Text12 holds
 * the search module, Reach types a keyword and presses the search button, and OpenedWith recovers
 * the whole suggestion text.
 */
#include "search/search_places.h"

#include "shell/form1.h"
#include "shell/form1_places.h"

namespace zemorix::search {

int SearchPlaces::Module() const {
    return shell::kSearchView;
}

std::optional<shell::Place> SearchPlaces::Shown() {
    shell::Place place;
    place.module = Module();
    if (form_.ModuleNumber() != place.module) {
        return std::nullopt;
    }
    shell::TakeSearch(form_, place);
    if (!shell::HasText(place.key)) {
        return std::nullopt;
    }
    return place;
}

bool SearchPlaces::Reach(const shell::Place& place, const std::string& entry) {
    // The keyword typed into the search entry, and the search button pressed.
    form_.Text1.SetText(entry.empty() ? place.key : entry);
    form_.Picture3.UserClick();
    return shell::ReplayResults(form_, place);
}

std::string SearchPlaces::OpenedWith(const shell::Place& place) const {
    const std::string& text = form_.Text1.Text();
    // With key 感冒, the entry 感冒(冲剂) comes back whole. An entry without "(" is compared whole and
    // is returned only when it equals the key.
    return text.substr(0, text.find('(')) == place.key ? text : std::string();
}

}  // namespace zemorix::search
