#pragma once

#include "shell/place.h"

namespace zemorix::shell {

class Form1;

// The steps toward a place of the main window that more than one module takes, on the groups
// Form1 names: the browsing column, the result tabs with the view-all toggle, the package-insert
// tabs. Each module's PlaceSite puts its own place together from them.

// The package-insert tab on show: the one lit, while the tabs are shown; -1 when none is.
int ShownInsertTab(const Form1& f);
// The user clicks package-insert tab `tab` (0 to 3), unless it is on show or hidden.
void ChooseInsertTab(Form1& f, int tab);

// The browsing column's choice and chosen row, with their texts; false when either has none.
bool TakeBrowsing(const Form1& f, Place& place);
// The module's entry clicked, then the choice and the row of `place` chosen, found by their
// texts; false as soon as one is no longer found.
bool ReplayBrowsing(Form1& f, const Place& place);

// The keyword, its result tab and row, the full page or the summary, and on a drug's full
// page its package-insert tab.
void TakeSearch(const Form1& f, Place& place);
// The result tab, its row, the full page and the insert tab, once the search has run; false
// when the result row is no longer found.
bool ReplayResults(Form1& f, const Place& place);

// Whether a keyword is more than blanks: a search of blanks is no place.
bool HasText(const std::string& text);

}  // namespace zemorix::shell
