/*
 * Reports and restores the disease module's browsing place. Shown gives a place only while this
 * module is current and TakeBrowsing fills it; Reach replays a place through ReplayBrowsing and
 * ignores the entry.
 */
#include "disease/disease_places.h"

#include "shell/form1.h"
#include "shell/form1_places.h"

namespace zemorix::disease {

int DiseasePlaces::Module() const {
    return shell::kDiseaseModule;
}

std::optional<shell::Place> DiseasePlaces::Shown() {
    shell::Place place;
    place.module = Module();
    if (form_.ModuleNumber() != place.module || !shell::TakeBrowsing(form_, place)) {
        return std::nullopt;
    }
    return place;
}

bool DiseasePlaces::Reach(const shell::Place& place, const std::string& /*entry*/) {
    return shell::ReplayBrowsing(form_, place);
}

}  // namespace zemorix::disease
