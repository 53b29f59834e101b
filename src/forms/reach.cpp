#include "forms/reach.h"

#include <algorithm>
#include <optional>

#include "forms/list_box.h"
#include "forms/list_view.h"
#include "forms/tab_order.h"
#include "forms/text_box.h"
#include "forms/window.h"

namespace zemorix::forms {
namespace {

constexpr double kDefaultPoints = 9;
constexpr int kListBorder = 2 * kTwipsPerPixel;
// Points tried across a box and down it: fine enough to find a strip a user can click.
constexpr int kProbes = 24;

struct Area {
    int left = 0;
    int top = 0;
    int right = 0;  // exclusive
    int bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    Area Within(const Area& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
};

// The part of the control's box inside its containers and the window's inner area, in the
// window's coordinates.
Area SeenBox(const Control& control) {
    Area box{0, 0, control.Width(), control.Height()};
    const Control* c = &control;
    for (; c != nullptr; c = c->Container()) {
        box.left += c->Left();
        box.top += c->Top();
        box.right += c->Left();
        box.bottom += c->Top();
        if (const Control* holder = c->Container()) {
            box = box.Within({0, 0, holder->Width(), holder->Height()});
        }
    }
    const Window& window = control.Owner();
    return box.Within({0, 0, window.ScaleWidth(), window.ScaleHeight()});
}

bool Within(const Control& outer, const Control* inner) {
    for (; inner != nullptr; inner = inner->Container()) {
        if (inner == &outer) {
            return true;
        }
    }
    return false;
}

// Whether what is drawn at a point belongs to `control`: it, one of its own controls, or its
// prompt, which is drawn inside it.
bool Owns(const Control& control, const Control* drawn) {
    if (Within(control, drawn)) {
        return true;
    }
    return control.Kind() == ControlKind::TextBox && drawn != nullptr &&
           static_cast<const TextBox&>(control).Prompt == drawn;
}

// A point of `area` where the control is drawn, or else what is drawn over the middle of it.
Reach Probe(const Control& control, const Area& area) {
    const Window& window = control.Owner();
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    for (int row = 0; row < kProbes; ++row) {
        const int y = area.top + (2 * row + 1) * height / (2 * kProbes);
        for (int column = 0; column < kProbes; ++column) {
            const int x = area.left + (2 * column + 1) * width / (2 * kProbes);
            if (Owns(control, ControlAt(window, x, y))) {
                return {};
            }
        }
    }
    const Control* over = ControlAt(window, area.left + width / 2, area.top + height / 2);
    return {Reach::Verdict::Covered, over};
}

std::optional<Reach> ShownAndEnabled(const Control& control) {
    if (!control.Owner().Visible()) {
        return Reach{Reach::Verdict::Hidden, nullptr};
    }
    for (const Control* c = &control; c != nullptr; c = c->Container()) {
        if (!c->Drawn()) {
            return Reach{Reach::Verdict::Hidden, nullptr};
        }
    }
    for (const Control* c = &control; c != nullptr; c = c->Container()) {
        if (!c->Enabled()) {
            return Reach{Reach::Verdict::Disabled, nullptr};
        }
    }
    if (SeenBox(control).Empty()) {
        return Reach{Reach::Verdict::OutOfSight, nullptr};
    }
    return std::nullopt;
}

int RowCount(const Control& control) {
    if (const auto* list = dynamic_cast<const ListBox*>(&control)) {
        return list->ListCount();
    }
    if (const auto* view = dynamic_cast<const ListView*>(&control)) {
        return view->ListCount();
    }
    return 0;
}

}  // namespace

std::string Reach::Why() const {
    switch (verdict) {
        case Verdict::Reachable:
            return "reachable";
        case Verdict::Hidden:
            return "hidden";
        case Verdict::Disabled:
            return "disabled";
        case Verdict::OutOfSight:
            return "outside the window";
        case Verdict::Covered:
            return cover != nullptr ? "covered by " + cover->Name() : "covered";
    }
    return "";
}

int RowPitch(const Control& control) {
    const double points = control.FontSize() > 0 ? control.FontSize() : kDefaultPoints;
    return static_cast<int>(points * 20 + 0.5);
}

Reach ReachOf(const Control& control) {
    if (std::optional<Reach> refused = ShownAndEnabled(control)) {
        return *refused;
    }
    return Probe(control, SeenBox(control));
}

Reach ReachOfRow(const Control& control, int row) {
    if (std::optional<Reach> refused = ShownAndEnabled(control)) {
        return *refused;
    }
    const Area seen = SeenBox(control);
    if (control.Kind() == ControlKind::ComboBox) {
        return Probe(control, seen);  // its rows drop down over everything
    }
    const int pitch = RowPitch(control);
    const int inner = control.Height() - 2 * kListBorder;
    if (RowCount(control) * pitch > inner) {
        return Probe(control, seen);  // it scrolls: the row can be brought into any part
    }
    Area band = seen;
    // The row's place in the list, as far as it is seen.
    int top = control.Top() + kListBorder + row * pitch;
    for (const Control* c = control.Container(); c != nullptr; c = c->Container()) {
        top += c->Top();
    }
    band.top = top;
    band.bottom = top + pitch;
    band = band.Within(seen);
    if (band.Empty()) {
        return {Reach::Verdict::OutOfSight, nullptr};
    }
    return Probe(control, band);
}

}  // namespace zemorix::forms
