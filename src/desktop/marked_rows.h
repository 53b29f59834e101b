#pragma once

#include <QStyledItemDelegate>

namespace zemorix::desktop {

// Draws a list's rows with the parts written between 〖 and 〗 highlighted, as a page's found
// text is, without the brackets: the rows of the full-text search, their terms marked.
class MarkedRows : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace zemorix::desktop
