#pragma once

#include <string>

#include "forms/control.h"

namespace zemorix::forms {

// Whether a user can act on a control now, and why not: the control and every control that
// holds it shown in a shown window, enabled, and some of it (for a list row: of that row) not
// covered by a control above it. The search entry's prompt, which a view draws as the entry's
// placeholder, never covers its entry.
struct Reach {
    enum class Verdict { Reachable, Hidden, Disabled, OutOfSight, Covered };
    Verdict verdict = Verdict::Reachable;
    // What lies over the control where the action would land, for Covered.
    const Control* cover = nullptr;

    explicit operator bool() const { return verdict == Verdict::Reachable; }
    // "hidden", "disabled", "outside the window" or "covered by List1".
    std::string Why() const;
};

// Anywhere on the control.
Reach ReachOf(const Control& control);
// On row `row` of a list box or list view; a list whose rows do not all fit scrolls, and a row
// can then be brought to any place in it.
Reach ReachOfRow(const Control& control, int row);

// The height of one row of a list, in twips: the line of its font.
int RowPitch(const Control& control);

}  // namespace zemorix::forms
