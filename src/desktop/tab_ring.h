#pragma once

#include <QWidget>
#include <vector>

namespace zemorix::desktop {

// The widgets that Tab visits in the window `top`, out of `widgets`, in the order they stand on
// screen: row by row from the top, left to right within a row. A widget is visited when Tab
// may focus it, it shows and is enabled, and nothing lies over its middle (a list that the page
// covers is not visited). Web pages are never visited: the page never takes the focus.
std::vector<QWidget*> TabRing(const QWidget& top, const std::vector<QWidget*>& widgets);

// `widgets` in the order they stand in the window `top`: row by row from the top, left to right
// within a row (a row is what starts above the middle of its first widget).
std::vector<QWidget*> InScreenOrder(const QWidget& top, const std::vector<QWidget*>& widgets);

// The widget after `current` in `ring` (before it when not `forward`), round the end; the
// first (the last) when `current` is not in the ring; nullptr for an empty ring.
QWidget* NextInRing(const std::vector<QWidget*>& ring, const QWidget* current, bool forward);

}  // namespace zemorix::desktop
