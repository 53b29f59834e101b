#pragma once

#include <QToolButton>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

class QMenu;

namespace zemorix::desktop {

class WindowKeyboard;

// The menu button of the main window: a small button in the banner's free area, at its right
// end under the banner picture's name, where no control of the window lies. Its menu lists the
// window's commands with their keys (WindowKeyboard: the window's own commands, read as the
// window holds them each time the menu opens, then the view's own), and runs a chosen one as
// its keys do. F10 and Alt+M open it; it never takes the focus from the window's controls.
class CommandMenu : public QToolButton {
    Q_OBJECT
  public:
    // The keys that open the menu, as the keyboard names them.
    static QStringList OpeningKeys();

    CommandMenu(QWidget& banner, WindowKeyboard& keyboard);

    // Opens the menu under the button, filled afresh.
    void Open();
    // Entries without a key, listed last by their commands' names: the data's commands
    // (import, about).
    using Entry = std::pair<std::string_view, std::function<void()>>;
    void SetEntries(std::vector<Entry> entries) { entries_ = std::move(entries); }
    QMenu& Menu() const { return *menu_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void Fill();
    void Place();

    QWidget& banner_;
    WindowKeyboard& keyboard_;
    QMenu* menu_;
    std::vector<Entry> entries_;
};

}  // namespace zemorix::desktop
