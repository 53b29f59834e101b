#include "desktop/row_list.h"

#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QPainter>

namespace zemorix::desktop {

int RowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant RowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()) ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return QString::fromStdString(rows_[static_cast<size_t>(index.row())]);
}

void RowModel::SetRows(const std::vector<std::string>& rows) {
    // AddItem reports each row as it comes: a long list filled row by row is appended to,
    // not refilled once per row (the row before it tells a refill of the same length apart).
    const size_t have = rows_.size();
    const bool oneAppended =
        rows.size() == have + 1 && (have == 0 || rows_[have - 1] == rows[have - 1]);
    if (oneAppended) {
        const int row = static_cast<int>(have);
        beginInsertRows(QModelIndex(), row, row);
        rows_.push_back(rows.back());
        endInsertRows();
        return;
    }
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

void RowModel::Clear() {
    if (rows_.empty()) {
        return;
    }
    beginResetModel();
    rows_.clear();
    rows_.shrink_to_fit();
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

void RowList::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    update();  // the frame takes the highlight
}

void RowList::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    update();
}

QString RowList::itemText(int row) const {
    const std::vector<std::string>& rows = model_->Rows();
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return {};
    }
    return QString::fromStdString(rows[static_cast<size_t>(row)]);
}

std::vector<int> RowList::RowsWithText(const QString& text) const {
    const std::string wanted = text.toStdString();
    const std::vector<std::string>& rows = model_->Rows();
    std::vector<int> found;
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row] == wanted) {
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
