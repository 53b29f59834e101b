#pragma once

// The floors that the real-window benchmark's mixed run measures beside the program, in the same
// process, on the same X server and in the same run: what a keystroke and a page change cost
// when nothing but the toolkit does the work.
#include <QStringList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QListView;
class QStringListModel;
class QPushButton;
class QWebEngineView;

namespace zemorix::bench {

// A plain line edit over a list view: every key refills the list's model with all `names` (the
// drug names), the most a keystroke's list can hold; the rows are of one height, as the
// program's are, so that the view lays out only what it shows.
class EntryFloor : public QWidget {
  public:
    explicit EntryFloor(QStringList names);
    QLineEdit* Entry() const { return entry_; }

  private:
    QStringList names_;
    QLineEdit* entry_;
    QListView* list_;
    QStringListModel* model_;
};

// A loaded web view whose page a button's click writes anew by script (a page the size of a
// disease summary); `written` is called once the engine has run the script.
class PageFloor : public QWidget {
  public:
    explicit PageFloor(std::function<void()> written);
    QPushButton* Button() const { return button_; }

  private:
    QString script_;
    int writes_ = 0;
    QPushButton* button_;
    QWebEngineView* view_;
    std::function<void()> written_;
};

}  // namespace zemorix::bench
