#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

#include "desktop/user_actions.h"
#include "desktop/window_mirror.h"
#include "forms/control.h"

class QKeyEvent;
class QWidget;

namespace zemorix::desktop {

class FindBar;
class WindowView;

// The keyboard commands of a window view, the view's own: they act on the view (find in the
// page, zoom, focus the search entry, quit) or do what a click does (the navigation entries),
// and never reach the model's key handlers. The keys:
// - Alt+1 ... Alt+9: the window's navigation entries (its link labels), left to right; each
//   entry's tool tip names its key;
// - Ctrl+L, Ctrl+K: the focus to the search entry (the window's first text entry), its text
//   selected;
// - Find (Ctrl+F): the find bar over the page; Find next / previous (F3, Shift+F3);
// - Zoom in (Ctrl++, Ctrl+=), zoom out (Ctrl+-), Ctrl+0: the page's zoom;
// - Copy (Ctrl+C): an entry's selection, a list's chosen row, else the page's selection;
//   Select all (Ctrl+A): an entry's text, else the whole page;
// - the window's own commands (forms::Window::Shortcuts), run as a click is;
// - Quit (Ctrl+Q): the program ends as when its main window is closed;
// - Escape, Close (Ctrl+W): a dialog closes;
// - what the program adds (AddCommand): printing, the menu.
class WindowKeyboard : public QObject {
    Q_OBJECT
  public:
    WindowKeyboard(WindowView& view, UserActions& actions, WindowMirror& mirror);
    ~WindowKeyboard() override;
    WindowKeyboard(const WindowKeyboard&) = delete;
    WindowKeyboard& operator=(const WindowKeyboard&) = delete;

    // Sets up the commands once the view has its widgets.
    void Attach();

    // A command as a menu lists it: its keys as the keyboard names them, what it does.
    struct MenuCommand {
        QString keys;
        QString title;
        std::function<void()> run;
    };
    // Adds a command of the view's own reached by `keys` (portable text, "Ctrl+P"); with a
    // title it is listed in the menu.
    void AddCommand(const QStringList& keys, const QString& title, std::function<void()> action);
    // The window's own commands as a menu lists them (forms::Window::Shortcuts, as the window
    // holds them now), each run in the model as its keys run it.
    std::vector<MenuCommand> ModelCommands() const;
    // The view's own commands that have a title (find, zoom, and what AddCommand added).
    const std::vector<MenuCommand>& ViewCommands() const { return viewCommands_; }

    // The key that opens `control` when it is a navigation entry (an empty sequence if not).
    QKeySequence AccessKeyOf(const forms::Control& control) const;
    // The tool tip `text` of `control` with its access key named.
    QString ToolTipWithKey(const forms::Control& control, const QString& text) const;

    FindBar* Bar() const { return findBar_; }
    void OpenFindBar();
    // The search entry takes the focus, its text selected.
    void FocusSearchEntry();
    void ZoomBy(int steps);
    void ResetZoom();
    void Copy();
    void SelectAll();
    // Places the find bar at the bottom right of the page.
    void PlaceFindBar();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Command {
        QList<QKeySequence> keys;
        std::function<void()> action;
    };
    void Add(QList<QKeySequence> keys, std::function<void()> action);
    bool IsCommandKey(const QKeyEvent& event) const;
    std::vector<forms::Control*> NavigationEntries() const;
    void FindAgain(bool backward);
    void Find(const QString& text, bool backward);
    void CloseFindBar();

    WindowView& view_;
    UserActions& actions_;
    WindowMirror& mirror_;
    FindBar* findBar_ = nullptr;
    std::vector<Command> commands_;
    std::vector<MenuCommand> viewCommands_;
    std::vector<forms::Control*> navigation_;
};

}  // namespace zemorix::desktop
