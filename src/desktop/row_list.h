#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <string>
#include <string_view>
#include <vector>

namespace zemorix::desktop {

// The rows of a list as the model gives them. A refill is one reset however many rows it has
// (the 8 000 diseases, the 22 000 drugs of the cleared initial), a row's text is made only when
// the view asks for it (for the rows in sight), and the rows are kept end to end in one buffer:
// a refill copies the text once, not one allocation per row.
class RowModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    size_t Count() const { return ends_.size(); }
    std::string_view Row(size_t row) const;
    // Takes `rows` in place of the rows shown; one row added at the end is only appended.
    void SetRows(const std::vector<std::string>& rows);
    void Clear();

  private:
    void Append(std::string_view row);

    std::string text_;
    std::vector<size_t> ends_;  // where each row's text ends in text_
};

// A list of text rows on screen: a list view over a RowModel. It answers as a list of items
// would (its count, a row's text, the current row), so that what it shows can be read back.
// Its frame is a plain line that takes the highlight colour while the list has the focus (the
// arrow keys act there, not in the entry); drawn by the list itself, not by a style sheet,
// which would draw every row through the slower style-sheet path.
class RowList : public QListView {
    Q_OBJECT
  public:
    explicit RowList(QWidget* parent = nullptr);

    int count() const { return static_cast<int>(model_->Count()); }
    QString itemText(int row) const;
    // The rows whose text is `text`, in order.
    std::vector<int> RowsWithText(const QString& text) const;
    void SetRows(const std::vector<std::string>& rows) { model_->SetRows(rows); }
    void clear() { model_->Clear(); }

    // The current row (-1: none); setting it selects it alone.
    int currentRow() const { return currentIndex().row(); }
    void setCurrentRow(int row);
    void ClearCurrentRow();
    bool IsRowSelected(int row) const;
    QRect visualRowRect(int row) const { return visualRect(model_->index(row)); }
    void ScrollToRow(int row) { scrollTo(model_->index(row)); }
    // Whether the rows were left out while the list was hidden: showing it builds them.
    bool RowsLeftOut() const { return rowsLeftOut_; }
    void SetRowsLeftOut(bool leftOut) { rowsLeftOut_ = leftOut; }

  signals:
    // The selection changed, by the keyboard, the mouse or the program.
    void RowSelectionChanged();

  protected:
    bool event(QEvent* event) override;
    // A row cut short at the list's edge shows its whole text as a tool tip.
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    RowModel* model_;
    bool rowsLeftOut_ = false;
};

}  // namespace zemorix::desktop
