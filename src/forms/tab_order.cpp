/*
 * Finds what is drawn at a point of a window and builds the Tab ring from it. DrawnAt walks the
 * stacking order from the top and descends into containers, and ControlAt guards the window's
 * bounds. TabRing keeps the focusable, reachable controls whose middle point lands on themselves,
 * and InScreenOrder arranges them in rows. NextTabStop steps through that ring and wraps at both
 * ends.
 */
#include "forms/tab_order.h"

#include <algorithm>

#include "forms/text_box.h"
#include "forms/window.h"

namespace zemorix::forms {
namespace {

struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool Holds(int x, int y) const {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
    int MiddleX() const { return left + width / 2; }
    int MiddleY() const { return top + height / 2; }
};

// The control's box in the window's inner area: its place is within its container.
Box WindowBox(const Control& control) {
    // Left and Top are relative to the container, so each holder's offset is added; the size is
    // kept and nothing is clipped to the containers.
    Box box{control.Left(), control.Top(), control.Width(), control.Height()};
    for (const Control* holder = control.Container(); holder != nullptr;
         holder = holder->Container()) {
        box.left += holder->Left();
        box.top += holder->Top();
    }
    return box;
}

// Shown and enabled: the control and every control that holds it.
bool Reachable(const Control& control) {
    for (const Control* c = &control; c != nullptr; c = c->Container()) {
        // Drawn, not just Visible, so a closed or empty drop-down list box counts as not
        // reachable.
        if (!c->Drawn() || !c->Enabled()) {
            return false;
        }
    }
    return true;
}

bool Holds(const Control& outer, const Control* inner) {
    for (; inner != nullptr; inner = inner->Container()) {
        if (inner == &outer) {
            return true;
        }
    }
    return false;
}

// The control drawn at (x, y) among the shown controls of `container` (nullptr: the window's
// own), the point being in the container's coordinates; the upper control of two in the
// window's stacking order is drawn over the lower, and a control's own controls over it.
Control* DrawnAt(const Window& window, const Control* container, int x, int y) {
    const std::vector<Control*>& controls = window.Stacking();
    // Reverse order: the last control in Stacking is tested first, as the uppermost.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        Control& control = **it;
        if (control.Container() != container || !control.Drawn()) {
            continue;
        }
        const Box box{control.Left(), control.Top(), control.Width(), control.Height()};
        if (box.Holds(x, y)) {
            // The point is moved into the child's coordinates; a child beyond its container's box
            // is never found, because the container must hold the point first.
            Control* inner = DrawnAt(window, &control, x - box.left, y - box.top);
            return inner != nullptr ? inner : &control;
        }
    }
    return nullptr;
}

}  // namespace

bool ActsAsButton(const Control& control) {
    const bool passive =
        control.Kind() == ControlKind::Label || control.Kind() == ControlKind::PictureBox;
    return passive && control.Pointer() == MousePointer::Link && control.Click != nullptr;
}

bool TakesTabFocus(const Control& control) {
    switch (control.Kind()) {
        case ControlKind::TextBox:
        case ControlKind::ListBox:
        case ControlKind::ComboBox:
        case ControlKind::OptionButton:
        case ControlKind::CheckBox:
        case ControlKind::ListView:
            return true;
        case ControlKind::Label:
        case ControlKind::PictureBox:
            return ActsAsButton(control);
        case ControlKind::Image:
        case ControlKind::WebView:
            return false;
    }
    return false;
}

Control* ControlAt(const Window& window, int x, int y) {
    if (x < 0 || y < 0 || x >= window.ScaleWidth() || y >= window.ScaleHeight()) {
        return nullptr;
    }
    return DrawnAt(window, nullptr, x, y);
}

std::vector<Control*> InScreenOrder(const std::vector<Control*>& controls) {
    struct Placed {
        Control* control;
        Box box;
    };
    std::vector<Placed> placed;
    placed.reserve(controls.size());
    for (Control* control : controls) {
        placed.push_back({control, WindowBox(*control)});
    }
    // Stable sorts keep the given order among equal tops, and later among equal lefts.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.box.top < b.box.top; });
    std::vector<Control*> ordered;
    ordered.reserve(placed.size());
    for (auto row = placed.begin(); row != placed.end();) {
        // A row takes every control whose top is not below the first one's middle: a first box at
        // top 100 with height 300 takes in tops up to 250.
        const int middle = row->box.MiddleY();
        const auto end = std::find_if(row, placed.end(),
                                      [middle](const Placed& p) { return p.box.top > middle; });
        std::stable_sort(row, end,
                         [](const Placed& a, const Placed& b) { return a.box.left < b.box.left; });
        for (auto it = row; it != end; ++it) {
            ordered.push_back(it->control);
        }
        row = end;
    }
    return ordered;
}

std::vector<Control*> TabRing(const Window& window) {
    std::vector<Control*> stops;
    for (Control* control : window.Controls()) {
        if (!TakesTabFocus(*control) || !Reachable(*control)) {
            continue;
        }
        const Box box = WindowBox(*control);
        // A control covered at its middle by another control is left out; a hit on one of its own
        // child controls still counts.
        if (Holds(*control, ControlAt(window, box.MiddleX(), box.MiddleY()))) {
            stops.push_back(control);
        }
    }
    return InScreenOrder(stops);
}

Control* NextTabStop(const std::vector<Control*>& ring, const Control* current, bool forward) {
    if (ring.empty()) {
        return nullptr;
    }
    auto at = std::find(ring.begin(), ring.end(), current);
    // An entry under its prompt fails the middle-point test in TabRing, so its prompt, which is in
    // the ring, stands in for it.
    if (at == ring.end() && current != nullptr && current->Kind() == ControlKind::TextBox) {
        at = std::find(ring.begin(), ring.end(), static_cast<const TextBox*>(current)->Prompt);
    }
    if (at == ring.end()) {
        return forward ? ring.front() : ring.back();
    }
    const auto count = static_cast<std::ptrdiff_t>(ring.size());
    const std::ptrdiff_t index = at - ring.begin();
    // Going back adds count - 1 rather than subtracting 1, which keeps the modulo non-negative:
    // with 4 stops, index 0 goes to (0 + 3) % 4 = 3.
    return ring[static_cast<size_t>((index + (forward ? 1 : count - 1)) % count)];
}

}  // namespace zemorix::forms
