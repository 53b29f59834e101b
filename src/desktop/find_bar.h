#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace zemorix::desktop {

// The bar that finds text in the page: a line to type the text into, the count of matches, and
// buttons for the previous and the next match and to close the bar. It belongs to the view:
// what is typed here never reaches the model. Typing finds as one types; Enter finds the next
// match, Shift+Enter the previous one, Escape closes the bar.
class FindBar : public QWidget {
    Q_OBJECT
  public:
    explicit FindBar(QWidget* parent);

    // Shows the bar with the focus in its line, the text there selected.
    void Open();
    QString Text() const;
    QLineEdit& Line() const { return *line_; }
    // Shows where the current match stands among them all ("2/5"; "0/0" when none is found).
    void ShowResult(int activeMatch, int matches);
    QString ResultText() const;

  signals:
    void FindRequested(const QString& text, bool backward);
    // The bar closed; the page's highlight goes.
    void Closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void Close();

    QLineEdit* line_;
    QLabel* result_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* close_;
};

}  // namespace zemorix::desktop
