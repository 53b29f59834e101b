#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/keyboard_host.h"
#include "desktop/menu_command.h"
#include "desktop/user_actions.h"
#include "desktop/window_mirror.h"
#include "forms/control.h"

class QKeyEvent;
class QWidget;

namespace zemorix::desktop {

class FindBar;

// The keyboard commands of a window view, the view's own: they act on the view (find in the
// page, zoom, focus the search entry, quit) or do what a click does (the navigation entries,
// left to right, each entry's tool tip naming its key), and never reach the model's key
// handlers; the window's own commands (forms::Window::Shortcuts) run in the model as a click
// does; a dialog closes. Each is bound by its name, its keys taken from its record
// (app/command_catalogue.cpp), as is what the program adds (printing, the menu).
class WindowKeyboard : public QObject {
    Q_OBJECT
  public:
    WindowKeyboard(KeyboardHost& view, UserActions& actions, WindowMirror& mirror);
    ~WindowKeyboard() override;
    WindowKeyboard(const WindowKeyboard&) = delete;
    WindowKeyboard& operator=(const WindowKeyboard&) = delete;

    // Sets up the commands once the view has its widgets.
    void Attach();

    using MenuCommand = desktop::MenuCommand;
    // Binds the command named `name` to `action`: its keys, shown or not, run it, and it is
    // listed in the menu if its record gives it a title.
    void Bind(std::string_view name, std::function<void()> action);
    // The window's own commands as a menu lists them (forms::Window::Shortcuts, as the window
    // holds them now), each run in the model as its keys run it.
    std::vector<MenuCommand> ModelCommands() const;
    // The view's own commands that have a title (find, zoom, and what Bind added).
    const std::vector<MenuCommand>& ViewCommands() const { return viewCommands_; }

    // The key that opens `control` when it is a navigation entry (an empty sequence if not).
    QKeySequence AccessKeyOf(const forms::Control& control) const;
    // The tool tip `text` of `control` with its access key named.
    QString ToolTipWithKey(const forms::Control& control, const QString& text) const;

    FindBar* Bar() const { return findBar_; }  // none until first opened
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

    KeyboardHost& view_;
    UserActions& actions_;
    WindowMirror& mirror_;
    FindBar* findBar_ = nullptr;
    std::vector<Command> commands_;
    std::vector<MenuCommand> viewCommands_;
    std::vector<forms::Control*> navigation_;
};

}  // namespace zemorix::desktop
