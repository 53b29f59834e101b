/*
 * Saves and restores the drug module's place: Shown takes the browsing state and the
 * package-insert tab on display, and Reach replays the browsing before choosing that tab.
 */
#include "drug/drug_places.h"

#include "shell/form1.h"
#include "shell/form1_places.h"

namespace zemorix::drug {

int DrugPlaces::Module() const {
    return shell::kDrugModule;
}

std::optional<shell::Place> DrugPlaces::Shown() {
    shell::Place place;
    place.module = Module();
    // No place while another module is shown or when the browsing cannot be taken.
    if (form_.ModuleNumber() != place.module || !shell::TakeBrowsing(form_, place)) {
        return std::nullopt;
    }
    place.insertTab = shell::ShownInsertTab(form_);
    return place;
}

bool DrugPlaces::Reach(const shell::Place& place, const std::string& /*entry*/) {
    if (!shell::ReplayBrowsing(form_, place)) {
        return false;
    }
    shell::ChooseInsertTab(form_, place.insertTab);
    return true;
}

}  // namespace zemorix::drug
