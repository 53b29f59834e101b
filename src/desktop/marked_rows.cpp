/*
 * Paints each list row by hand: the style draws the row's background and selection without text,
 * then the text is written piece by piece inside the style's text rectangle. Two marker characters
 * split the text and are never drawn; runs between them get a yellow fill and black text.
 */
#include "desktop/marked_rows.h"

#include <QApplication>
#include <QPainter>

namespace zemorix::desktop {

void MarkedRows::paint(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QString text = item.text;
    // Cleared so drawControl paints background, selection and icon but no text.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QColor plain =
        option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QFontMetrics metrics(item.font);
    painter->save();
    painter->setClipRect(area);
    painter->setFont(item.font);
    int x = area.left() + 2;
    bool marked = false;
    QString piece;
    // Draws the gathered piece at x, advances x by its width and empties it; an empty piece draws
    // nothing.
    const auto flush = [&] {
        if (piece.isEmpty()) {
            return;
        }
        const int width = metrics.horizontalAdvance(piece);
        const QRect box(x, area.top(), width, area.height());
        if (marked) {
            painter->fillRect(box, QColor(255, 226, 77));
            painter->setPen(Qt::black);
        } else {
            painter->setPen(plain);
        }
        painter->drawText(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, piece);
        x += width;
        piece.clear();
    };
    for (const QChar c : text) {
        if (c == QChar(0x3016) || c == QChar(0x3017)) {
            flush();
            // The first marker turns marking on, the second turns it off.
            marked = c == QChar(0x3016);
        } else {
            piece += c;
        }
    }
    // Draws the last piece; a run with no closing marker stays marked to the row's end.
    flush();
    painter->restore();
}

}  // namespace zemorix::desktop
