/*
 * Places labels, option buttons and check boxes in pixels, widening the model's box to what the
 * widget's font or size hint needs, so that a face with other metrics than the layout's does not
 * clip the caption.
 */
#include "desktop/control_placement.h"

#include <QFontMetrics>
#include <QRect>
#include <algorithm>

#include "desktop/control_style.h"

namespace zemorix::desktop {
namespace {

// Worked example: a model box at top 10 with height 12, a 16-pixel line and a 100-pixel container
// give top 10 - (16 - 12) / 2 = 8, which lies within 0 to 84, and height 16. On the window, where
// the height is 0, top stays 10 and the box grows downwards only.
QRect LabelBox(const QRect& model, const QFontMetrics& metrics, const QString& caption,
               int containerHeight) {
    QRect box = model;
    // The ink may reach a pixel beyond the advance (the last glyph's overhang).
    const int ink = metrics.tightBoundingRect(caption).right() + 1;
    // The width is the largest of the model's width, the caption's advance and its ink, so it only
    // grows.
    box.setWidth(std::max({box.width(), metrics.horizontalAdvance(caption), ink}));
    const int line = metrics.height();
    if (line > box.height()) {
        int top = model.top();
        if (containerHeight > 0) {
            top = model.top() - (line - model.height()) / 2;
            top = std::max(0, std::min(top, containerHeight - line));
        }
        box.setTop(top);
        box.setHeight(line);
    }
    return box;
}

}  // namespace

void PlaceLabel(const forms::Control& control, QWidget& widget) {
    const QWidget* container = widget.parentWidget();
    // A window as parent gives 0, which makes LabelBox grow the box downwards only.
    const int containerHeight =
        container != nullptr && !container->isWindow() ? container->height() : 0;
    widget.setGeometry(LabelBox(PixelRect(control), widget.fontMetrics(),
                                QString::fromStdString(control.Caption()), containerHeight));
}

void PlaceButton(const forms::Control& control, QWidget& widget) {
    QRect box = PixelRect(control);
    // Worked example: a hint of 90 for a box 80 wide at x 300 in a 400-wide parent gives grow 10.
    // The centre at 339 lies past 200, so the box becomes 90 wide at x 290 and keeps its right
    // edge. A box already wide enough is never narrowed.
    const int grow = widget.sizeHint().width() - box.width();
    const QWidget* parent = widget.parentWidget();
    if (grow > 0) {
        const bool fromRight = parent != nullptr && box.center().x() > parent->width() / 2;
        box.setWidth(box.width() + grow);
        if (fromRight) {
            box.translate(-grow, 0);
        }
    }
    widget.setGeometry(box);
}

}  // namespace zemorix::desktop
