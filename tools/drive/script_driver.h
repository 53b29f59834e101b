#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "drive/script_line.h"
#include "drive/window_stack.h"
#include "forms/clipboard.h"
#include "shell/form1.h"

namespace zemorix::drive {

// A line that asks for what no user could do (a control hidden, disabled or covered where the
// action lands); ends the run with status 2. Its message names the action and why.
class Unreachable : public ScriptError {
  public:
    using ScriptError::ScriptError;
};

// Runs a script of user actions against the loaded windows and prints what the controls
// hold. Actions go to the window in front; one aimed at a window behind a modal window is
// not performed.
class ScriptDriver {
  public:
    ScriptDriver(app::Program& program, forms::MemoryClipboard& clipboard, WindowStack& windows,
                 std::ostream& out);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Returns the exit status: 0 when every command ran, 2 at the first line that cannot be
    // understood (the message goes to `errors`).
    int Run(std::istream& script, std::ostream& errors);

    // Runs one line (a command, a blank line or a comment); throws ScriptError when it
    // cannot be understood.
    void RunLine(const std::string& text);

    // The usage and one line for each command, as `--help` shows them.
    static std::string Help();

  private:
    // One script command: its name, its arguments as the help writes them, what runs it
    // (reading the rest of the line) and its help line.
    struct Command {
        const char* name;
        const char* arguments;
        void (ScriptDriver::*run)(ScriptLine& line);
        const char* help;
    };
    static const std::vector<Command>& Commands();

    void Execute(ScriptLine& line);
    void RunPrint(ScriptLine& line);
    void RunTrace(ScriptLine& line);
    void RunClipboard(ScriptLine& line);
    void RunWait(ScriptLine& line);
    void RunResize(ScriptLine& line);
    void RunMinimize(ScriptLine& line);
    void RunRestore(ScriptLine& line);
    void SetMainState(ScriptLine& line, forms::WindowState state);
    void RunShortcut(ScriptLine& line);
    void RunClose(ScriptLine& line);
    void RunClick(ScriptLine& line);
    void RunDblClick(ScriptLine& line);
    void RunFocus(ScriptLine& line);
    void RunHover(ScriptLine& line);
    void RunSelect(ScriptLine& line);
    void RunType(ScriptLine& line);
    void RunKey(ScriptLine& line);
    void RunPress(ScriptLine& line);
    // A pointer action on the control `target` (click, dblclick, focus, hover), once the line
    // is read to its end and a user can reach the control.
    void ActOn(ScriptLine& line, const std::string& target,
               const std::function<void(forms::Control&)>& action);
    void PressKey(forms::Control& control, const std::string& target, const std::string& key);
    // Throws Unreachable unless a user can reach `control` (row `row` of a list when given);
    // `action` is the line's command and target, as written.
    static void RequireReach(const std::string& action, const forms::Control& control,
                             int row = -1);
    // Up, Down, PageUp, PageDown, Home and End in a list, drop-down or list view: the selection
    // moves as the desktop's list moves it.
    static void MoveSelection(forms::Control& control, int keyCode);
    // Tab: the focus moves to the next stop of the window's Tab ring.
    void MoveFocusOn(forms::Control& from);
    void Print(const std::string& what);
    void PrintControl(const std::string& name, forms::Control& control);
    void PrintProperty(const std::string& name, forms::Control& control,
                       const std::string& property);
    void PrintWindowProperty(const std::string& name, forms::Window& window,
                             const std::string& property);
    void Line(const std::string& name, const std::string& value);

    forms::Window& WindowNamed(const std::string& name);
    forms::Control& ControlNamed(const std::string& word);
    // True (and says so) when `target` is open behind the window in front, so that the user
    // cannot reach it; a window that is not open cannot be acted on at all.
    bool Blocked(const forms::Window& target);
    // Runs a user action, reporting a failure inside a handler.
    void Perform(const std::function<void()>& action);

    app::Program& program_;
    shell::Form1& form1_;
    forms::MemoryClipboard& clipboard_;
    WindowStack& windows_;
    std::ostream& out_;
    // The windows whose focus moves are watched, with the observer each had before.
    std::vector<std::pair<forms::Window*, std::function<void()>>> watched_;
    // The control that the last focus move brought the focus to when that move was a Tab; its
    // Enter and Space click it, as a button's do. Any other focus move forgets it.
    forms::Control* tabFocused_ = nullptr;
};

}  // namespace zemorix::drive
