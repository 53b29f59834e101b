// The driver's commands: the table that names them, with their help lines, and one member
// that reads and runs each.
#include <algorithm>
#include <functional>

#include "drive/script_driver.h"
#include "drive/value_text.h"
#include "forms/combo_box.h"
#include "forms/typed_text.h"

namespace zemorix::drive {

using forms::Control;

// One static table, built on first call; its order is the order of Help's lines, and Execute takes
// the first entry whose name equals the line's command word.
const std::vector<ScriptDriver::Command>& ScriptDriver::Commands() {
    static const std::vector<Command> kCommands = {
        {"click", "C", &ScriptDriver::RunClick, "clicks C"},
        {"dblclick", "C", &ScriptDriver::RunDblClick, "double-clicks C"},
        {"select", "C N", &ScriptDriver::RunSelect,
         "clicks row N (from 0) of list, drop-down or list view C"},
        {"type", "C TEXT", &ScriptDriver::RunType, "makes C's text TEXT, as by editing"},
        {"key", "C KEY", &ScriptDriver::RunKey,
         "presses KEY in C: one character, or Enter, Space, Escape, Tab, Up, PageDown ..."},
        {"focus", "C", &ScriptDriver::RunFocus, "C receives the input focus"},
        {"hover", "C|F", &ScriptDriver::RunHover,
         "moves the mouse over C (a window name: over its background)"},
        {"press", "C [left|right]", &ScriptDriver::RunPress,
         "presses a mouse button on C (default left)"},
        {"resize", "W H", &ScriptDriver::RunResize,
         "resizes the main window to outer size W x H twips"},
        {"minimize", "", &ScriptDriver::RunMinimize, "minimizes the main window"},
        {"restore", "", &ScriptDriver::RunRestore, "restores the main window"},
        {"close", "F", &ScriptDriver::RunClose, "closes window F"},
        {"shortcut", "F KEYS", &ScriptDriver::RunShortcut,
         "runs window F's key command KEYS, as Ctrl+R or F1"},
        {"clipboard", "TEXT", &ScriptDriver::RunClipboard,
         "another program puts TEXT on the clipboard"},
        {"print", "NAME", &ScriptDriver::RunPrint,
         "prints C, C.Property, F.Property, Focus, Forms, Clipboard, SqlText or HeaderText"},
        {"trace", "sql on|off", &ScriptDriver::RunTrace,
         "prints each query the program runs, or stops"},
        {"wait", "", &ScriptDriver::RunWait,
         "waits for the work beside the user's (the full-text index's check or rebuild)"},
    };
    return kCommands;
}

std::string ScriptDriver::Help() {
    std::string help =
        "usage: zemorix-drive [--db DIR] [--places FILE] [SCRIPT]\n"
        "Runs SCRIPT (standard input when absent), one command a line; C names a control\n"
        "(Text1, Form2.Text2, Label3(1)), F a window (Form1 ... Form9); TEXT is\n"
        "the rest of the line or a double-quoted string. --places FILE keeps the recent pages\n"
        "and the favourites in FILE (else in memory, for this run).\n\n";
    // Widest "name arguments" across the table, counting the space even when arguments are empty;
    // with these entries it is 18, from "press C [left|right]".
    size_t width = 0;
    for (const Command& command : Commands()) {
        width = std::max(
            width, std::string(command.name).size() + 1 + std::string(command.arguments).size());
    }
    for (const Command& command : Commands()) {
        std::string usage = command.name;
        // Commands without arguments show just their name, with no trailing space.
        if (*command.arguments != '\0') {
            usage += std::string(" ") + command.arguments;
        }
        // Pads each usage to width plus two so the help texts line up: "click C" (7 characters)
        // gets 18 - 7 + 2 = 13 spaces; width is at least each usage's length, so the count never
        // goes negative.
        help += "  " + usage + std::string(width - usage.size() + 2, ' ') + command.help + "\n";
    }
    return help;
}

// Looks the command word up in the table and calls its member through the stored member pointer; a
// word not in the table throws ScriptError before anything runs.
void ScriptDriver::Execute(ScriptLine& line) {
    const std::vector<Command>& commands = Commands();
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&](const Command& c) { return line.Command() == c.name; });
    if (found == commands.end()) {
        throw ScriptError("unknown command " + line.Command());
    }
    (this->*found->run)(line);
}

void ScriptDriver::RunPrint(ScriptLine& line) {
    // Reads the one name and rejects anything after it before printing.
    const std::string what = line.Word("name");
    line.ExpectEnd();
    Print(what);
}

// Reads both words and the end of the line before checking them, so "trace sql maybe" and "trace
// foo on" both throw the same error.
void ScriptDriver::RunTrace(ScriptLine& line) {
    const std::string sql = line.Word("sql");
    const std::string state = line.Word("on or off");
    line.ExpectEnd();
    if (sql != "sql" || (state != "on" && state != "off")) {
        throw ScriptError("expected trace sql on|off");
    }
    if (state == "on") {
        // The callback captures this and writes to out_; "trace sql off" clears it by passing
        // nullptr.
        form1_.Query().SetTrace([this](const store::DatabaseConnection& c, const std::string& sql) {
            out_ << "sql: " << c.name() << ": " << EscapeValue(sql) << "\n";
        });
    } else {
        form1_.Query().SetTrace(nullptr);
    }
}

void ScriptDriver::RunWait(ScriptLine& line) {
    line.ExpectEnd();
    program_.AwaitBackgroundWork();
}

void ScriptDriver::RunClipboard(ScriptLine& line) {
    // Takes the rest of the line as its text and is not checked against Blocked or passed through
    // Perform.
    clipboard_.SetFromOtherProgram(ParseText(line.Rest("text")));
}

void ScriptDriver::RunResize(ScriptLine& line) {
    const int width = ParseNumber(line.Word("width"));
    const int height = ParseNumber(line.Word("height"));
    line.ExpectEnd();
    // A blocked main window makes the line do nothing without an error; the numbers are parsed
    // first, so a bad number still fails.
    if (!Blocked(form1_)) {
        Perform([&] { form1_.UserResize(width, height); });
    }
}

void ScriptDriver::RunMinimize(ScriptLine& line) {
    SetMainState(line, forms::WindowState::Minimized);
}

void ScriptDriver::RunRestore(ScriptLine& line) {
    SetMainState(line, forms::WindowState::Normal);
}

// Shared by minimize and restore; the state change goes through Perform, as the resize does.
void ScriptDriver::SetMainState(ScriptLine& line, forms::WindowState state) {
    line.ExpectEnd();
    if (!Blocked(form1_)) {
        Perform([&] { form1_.SetState(state); });
    }
}

void ScriptDriver::RunShortcut(ScriptLine& line) {
    // A window's own key command, as the desktop runs it when its keys are pressed.
    forms::Window& window = WindowNamed(line.Word("window"));
    const std::string keys = line.Word("keys");
    line.ExpectEnd();
    const forms::Shortcut* found = nullptr;
    // No early exit: when several shortcuts share the same keys, the last one in the list is run.
    for (const forms::Shortcut& shortcut : window.Shortcuts) {
        if (shortcut.keys == keys) {
            found = &shortcut;
        }
    }
    if (found == nullptr) {
        throw ScriptError("no shortcut " + keys + " in " + window.Name());
    }
    if (!Blocked(window)) {
        // Copied out of window.Shortcuts before it runs, so the copy stays valid even if the
        // action changes that list.
        const std::function<void()> action = found->action;
        Perform([&] { action(); });
    }
}

void ScriptDriver::RunClose(ScriptLine& line) {
    forms::Window& window = WindowNamed(line.Word("window"));
    line.ExpectEnd();
    if (!Blocked(window)) {
        Perform([&] { windows_.CloseFront(); });
    }
}

// Common path for one-control commands: resolve the name, finish reading, return silently if the
// owning window is blocked, then check with RequireReach under a label such as "click Text1"
// before Perform runs the action.
void ScriptDriver::ActOn(ScriptLine& line, const std::string& target,
                         const std::function<void(Control&)>& action) {
    Control& control = ControlNamed(target);
    // Read the whole line before acting, so that a line that cannot be understood does
    // nothing at all.
    line.ExpectEnd();
    if (Blocked(control.Owner())) {
        return;
    }
    RequireReach(line.Command() + " " + target, control);
    Perform([&] { action(control); });
}

void ScriptDriver::RunClick(ScriptLine& line) {
    ActOn(line, line.Word("control"), [](Control& control) { control.UserClick(); });
}

void ScriptDriver::RunDblClick(ScriptLine& line) {
    ActOn(line, line.Word("control"), [](Control& control) {
        // A control with no double-click handler makes the line do nothing.
        if (control.DblClick) {
            control.DblClick();
        }
    });
}

void ScriptDriver::RunFocus(ScriptLine& line) {
    ActOn(line, line.Word("control"), [](Control& control) { control.Owner().SetFocus(control); });
}

void ScriptDriver::RunHover(ScriptLine& line) {
    const std::string target = line.Word("control");
    // A target starting with "Form" and holding no dot is a window: "hover Form2" moves over
    // Form2's background, while "hover Form2.Text2" goes to the control.
    if (target.rfind("Form", 0) == 0 && target.find('.') == std::string::npos) {
        forms::Window& window = WindowNamed(target);
        line.ExpectEnd();
        if (!Blocked(window)) {
            Perform([&] {
                if (window.MouseMove) {
                    window.MouseMove();
                }
            });
        }
        return;
    }
    ActOn(line, target, [](Control& control) {
        if (control.MouseMove) {
            control.MouseMove();
        }
    });
}

// Unlike ActOn, the list and row checks come before the blocking check: a control that is not a
// list, or a row outside 0 to ListCount - 1, throws even when the window is blocked, e.g. "select
// List1 3" on a three-row list.
void ScriptDriver::RunSelect(ScriptLine& line) {
    const std::string target = line.Word("control");
    Control& control = ControlNamed(target);
    const std::string rowWord = line.Word("row");
    line.ExpectEnd();
    const int row = ParseNumber(rowWord);
    auto* list = dynamic_cast<forms::ListBox*>(&control);
    auto* view = dynamic_cast<forms::ListView*>(&control);
    if (list == nullptr && view == nullptr) {
        throw ScriptError(target + " is not a list");
    }
    if (row < 0 || row >= (list != nullptr ? list->ListCount() : view->ListCount())) {
        throw ScriptError("no row " + rowWord + " in " + target);
    }
    if (Blocked(control.Owner())) {
        return;
    }
    // The row goes to RequireReach along with the control, and the row word as typed goes into the
    // label.
    RequireReach("select " + target + " " + rowWord, control, row);
    // A click on a row: the list takes the focus, then the row is chosen.
    Perform([&] {
        control.Owner().SetFocus(control);
        if (list != nullptr) {
            list->UserSelect(row);
        } else {
            view->Select(row);
        }
    });
}

// Accepts only text boxes and combo boxes; the rest of the line is the text, so no ExpectEnd is
// needed.
void ScriptDriver::RunType(ScriptLine& line) {
    const std::string target = line.Word("control");
    Control& control = ControlNamed(target);
    auto* box = dynamic_cast<forms::TextBox*>(&control);
    auto* combo = dynamic_cast<forms::ComboBox*>(&control);
    if (box == nullptr && combo == nullptr) {
        throw ScriptError(target + " is not a text box");
    }
    // As the desktop's entries take typing and pasting: control characters dropped.
    const std::string text = forms::TypedText(ParseText(line.Rest("text")));
    if (Blocked(control.Owner())) {
        return;
    }
    RequireReach("type " + target, control);
    Perform([&] {
        if (box != nullptr) {
            box->SetText(text);
        } else {
            combo->SetText(text);
        }
    });
}

void ScriptDriver::RunKey(ScriptLine& line) {
    const std::string target = line.Word("control");
    Control& control = ControlNamed(target);
    // The key is the whole rest of the line; PressKey takes it from there with the control and its
    // name.
    const std::string key = line.Rest("key");
    PressKey(control, target, key);
}

void ScriptDriver::RunPress(ScriptLine& line) {
    const std::string target = line.Word("control");
    Control& control = ControlNamed(target);
    forms::MouseButton button = forms::MouseButton::Left;
    // The button word is optional; only "left" and "right" are accepted, so "press C middle"
    // throws, and with no word the press is a left one.
    if (!line.AtEnd()) {
        const std::string name = line.Word("button");
        line.ExpectEnd();
        if (name == "right") {
            button = forms::MouseButton::Right;
        } else if (name != "left") {
            throw ScriptError("unknown button " + name);
        }
    }
    if (Blocked(control.Owner())) {
        return;
    }
    RequireReach("press " + target, control);
    Perform([&] {
        // A control without a MouseDown handler takes the press without effect.
        if (control.MouseDown) {
            control.MouseDown(button);
        }
    });
}

}  // namespace zemorix::drive
