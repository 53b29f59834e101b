/*
 * Records the symptom module's place in the main window only while the window shows this module
 * with a search key, and restores it by replaying the browsing, then the results.
 */
#include "symptom/symptom_places.h"

#include "shell/form1.h"
#include "shell/form1_places.h"

namespace zemorix::symptom {

int SymptomPlaces::Module() const {
    return shell::kSymptomModule;
}

std::optional<shell::Place> SymptomPlaces::Shown() {
    shell::Place place;
    place.module = Module();
    if (form_.ModuleNumber() != place.module || !shell::TakeBrowsing(form_, place)) {
        return std::nullopt;
    }
    shell::TakeSearch(form_, place);
    if (!shell::HasText(place.key)) {
        return std::nullopt;
    }
    return place;
}

bool SymptomPlaces::Reach(const shell::Place& place, const std::string& /*entry*/) {
    // The results are replayed only after the browsing has been reached.
    return shell::ReplayBrowsing(form_, place) && shell::ReplayResults(form_, place);
}

}  // namespace zemorix::symptom
