#pragma once

namespace zemorix::shell {

// What the main window shows, by the number it keeps in Text12: the search view (also at
// start-up) or one of the modules of the navigation bar. The handlers that the modules share
// (the Combo1 and List6 clicks, the layout) branch on it.
enum Module : int {
    kSearchView = 0,
    kDiseaseModule = 1,
    kDrugModule = 2,
    kSymptomModule = 3,
    kInformationModule = 4,
};

}  // namespace zemorix::shell
