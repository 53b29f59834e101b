/*
 * Chooses which of the given widgets Tab visits and orders them as they stand on screen;
 * NextInRing then steps through that order round the end. TabRing filters with Visitable before
 * ordering, while InScreenOrder orders every widget it gets. Both measure boxes in the coordinates
 * of `top`, and both share OrderRows, which groups boxes into rows and sorts each row left to
 * right.
 */
#include "desktop/tab_ring.h"

#include <algorithm>

#include "desktop/web_page_view.h"

namespace zemorix::desktop {
namespace {

// A widget with its box, the key for ordering.
struct Stop {
    QWidget* widget;
    QRect box;  // in the window's coordinates
};

// Fills `box` only when the first checks pass.
bool Visitable(const QWidget& top, QWidget& widget, QRect& box) {
    if ((widget.focusPolicy() & Qt::TabFocus) == 0 || !widget.isVisible() || !widget.isEnabled() ||
        qobject_cast<WebPageView*>(&widget) != nullptr) {
        return false;
    }
    box = QRect(widget.mapTo(&top, QPoint(0, 0)), widget.size());
    const QWidget* atMiddle = top.childAt(box.center());
    // The widget at the box's centre must be this widget or one inside it, so a widget covered at
    // its middle is left out.
    return atMiddle != nullptr && (atMiddle == &widget || widget.isAncestorOf(atMiddle));
}

// A row begins at the topmost remaining stop and takes each later stop whose top is not below that
// stop's middle. Example: A top 10, height 20 (middle 19), B top 18, C top 25: A and B share a
// row, C starts the next. Stable sorts keep the input order for equal edges.
std::vector<QWidget*> OrderRows(std::vector<Stop> stops) {
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.box.top() < b.box.top(); });
    std::vector<QWidget*> ordered;
    for (auto row = stops.begin(); row != stops.end();) {
        const int middle = row->box.center().y();
        auto end = std::find_if(row, stops.end(),
                                [middle](const Stop& stop) { return stop.box.top() > middle; });
        std::stable_sort(row, end,
                         [](const Stop& a, const Stop& b) { return a.box.left() < b.box.left(); });
        for (auto it = row; it != end; ++it) {
            ordered.push_back(it->widget);
        }
        row = end;
    }
    return ordered;
}

}  // namespace

std::vector<QWidget*> TabRing(const QWidget& top, const std::vector<QWidget*>& widgets) {
    std::vector<Stop> stops;
    for (QWidget* widget : widgets) {
        QRect box;
        if (widget != nullptr && Visitable(top, *widget, box)) {
            stops.push_back({widget, box});
        }
    }
    return OrderRows(std::move(stops));
}

// Every widget must be non-null: each is mapped without a check.
std::vector<QWidget*> InScreenOrder(const QWidget& top, const std::vector<QWidget*>& widgets) {
    std::vector<Stop> stops;
    for (QWidget* widget : widgets) {
        stops.push_back({widget, QRect(widget->mapTo(&top, QPoint(0, 0)), widget->size())});
    }
    return OrderRows(std::move(stops));
}

QWidget* NextInRing(const std::vector<QWidget*>& ring, const QWidget* current, bool forward) {
    if (ring.empty()) {
        return nullptr;
    }
    const auto at = std::find(ring.begin(), ring.end(), current);
    if (at == ring.end()) {
        return forward ? ring.front() : ring.back();
    }
    const auto index = at - ring.begin();
    const auto count = static_cast<std::ptrdiff_t>(ring.size());
    // Adding count - 1 rather than subtracting 1 keeps the sum non-negative: size 4, index 0,
    // backward gives (0 + 3) % 4 = 3.
    return ring[static_cast<size_t>((index + (forward ? 1 : count - 1)) % count)];
}

}  // namespace zemorix::desktop
