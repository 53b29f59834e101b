#include "desktop/row_list.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace zemorix::desktop {

int RowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ends_.size());
}

std::string_view RowModel::Row(size_t row) const {
    const size_t begin = row == 0 ? 0 : ends_[row - 1];
    return std::string_view(text_).substr(begin, ends_[row] - begin);
}

QVariant RowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(ends_.size()) ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    const std::string_view row = Row(static_cast<size_t>(index.row()));
    return QString::fromUtf8(row.data(), static_cast<qsizetype>(row.size()));
}

void RowModel::Append(std::string_view row) {
    text_.append(row);
    ends_.push_back(text_.size());
}

void RowModel::SetRows(const std::vector<std::string>& rows) {
    // AddItem reports each row as it comes: a long list filled row by row is appended to,
    // not refilled once per row (the row before it tells a refill of the same length apart).
    const size_t have = ends_.size();
    const bool oneAppended =
        rows.size() == have + 1 && (have == 0 || Row(have - 1) == rows[have - 1]);
    if (oneAppended) {
        const int row = static_cast<int>(have);
        beginInsertRows(QModelIndex(), row, row);
        Append(rows.back());
        endInsertRows();
        return;
    }
    beginResetModel();
    size_t length = 0;
    for (const std::string& row : rows) {
        length += row.size();
    }
    text_.clear();
    ends_.clear();
    text_.reserve(length);
    ends_.reserve(rows.size());
    for (const std::string& row : rows) {
        Append(row);
    }
    endResetModel();
}

void RowModel::Clear() {
    if (ends_.empty()) {
        return;
    }
    beginResetModel();
    std::string().swap(text_);
    std::vector<size_t>().swap(ends_);
    endResetModel();
}

namespace {

// The frame: a line of the mid colour and a line of the list's own colour inside it, or two
// lines of the highlight colour while the list has the focus.
constexpr int kFrameWidth = 2;

}  // namespace

RowList::RowList(QWidget* parent) : QListView(parent), model_(new RowModel(this)) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(kFrameWidth);
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit RowSelectionChanged(); });
}

bool RowList::event(QEvent* event) {
    const bool handled = QListView::event(event);
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        const QRect outer = rect();
        const bool focused = hasFocus();
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(focused ? QPalette::Highlight : QPalette::Base));
        const QRegion frame = QRegion(outer) - QRegion(outer.adjusted(kFrameWidth, kFrameWidth,
                                                                      -kFrameWidth, -kFrameWidth));
        painter.setClipRegion(frame);
        painter.drawRect(outer);
        if (!focused) {
            painter.setPen(palette().color(QPalette::Mid));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(outer.adjusted(0, 0, -1, -1));
        }
    }
    return handled;
}

bool RowList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const QString text = itemText(index.row());
            // The part of the row the list shows, and the text as the row draws it: the item's
            // margins on both sides of it.
            const QRect row = visualRect(index).intersected(viewport()->rect());
            const int margin =
                style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
            if (fontMetrics().horizontalAdvance(text) + 2 * margin > row.width()) {
                QToolTip::showText(help->globalPos(), text, viewport(), row);
                return true;
            }
        }
        QToolTip::hideText();
        // The list's own tool tip ("双击查询"), if it has one.
        if (!toolTip().isEmpty()) {
            QToolTip::showText(help->globalPos(), toolTip(), this);
        }
        return true;
    }
    return QListView::viewportEvent(event);
}

void RowList::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    update();  // the frame takes the highlight
}

void RowList::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    update();
}

QString RowList::itemText(int row) const {
    if (row < 0 || row >= count()) {
        return {};
    }
    const std::string_view text = model_->Row(static_cast<size_t>(row));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::vector<int> RowList::RowsWithText(const QString& text) const {
    const std::string wanted = text.toStdString();
    std::vector<int> found;
    for (size_t row = 0; row < model_->Count(); ++row) {
        if (model_->Row(row) == wanted) {
            found.push_back(static_cast<int>(row));
        }
    }
    return found;
}

void RowList::setCurrentRow(int row) {
    selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::ClearAndSelect);
}

void RowList::ClearCurrentRow() {
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::ClearAndSelect);
}

bool RowList::IsRowSelected(int row) const {
    return selectionModel()->isRowSelected(row, QModelIndex());
}

}  // namespace zemorix::desktop
