/*
 * Drives the loaded windows from a script, one line at a time. Run numbers the lines and stops
 * with status 2 at the first ScriptError. RunLine skips blank and comment lines and passes the
 * words to Execute, and the command methods find their targets through WindowNamed and
 * ControlNamed. An action first passes Blocked and RequireReach, then runs inside Perform, where
 * an ordinary exception from a handler is printed and the run goes on. Print and its helpers write
 * each value as a "name = value" line. The constructor hooks each listed window's FocusObserver to
 * clear tabFocused_, and the destructor restores the old observers.
 */
#include "drive/script_driver.h"

#include <algorithm>

#include "drive/value_text.h"
#include "forms/combo_box.h"
#include "forms/key_codes.h"
#include "forms/reach.h"
#include "forms/tab_order.h"

namespace zemorix::drive {
namespace {

using forms::Control;
using forms::ControlKind;

// ListView is not counted here, so callers that also handle list views test for it separately;
// PrintControl uses this test to pick the ListBox cast over the ListView one.
bool IsList(const Control& c) {
    return c.Kind() == ControlKind::ListBox || c.Kind() == ControlKind::ComboBox;
}

// Reads "List(3)" into 3; -1 when the property is not of that form.
int ListItemIndex(const std::string& property) {
    // The rfind at position 0 is a starts-with test, and it short-circuits before back() can run
    // on an empty string. "List(12)" has size 8, so substr(5, 2) is "12". "List()" or "List(x)"
    // reaches ParseNumber, which throws; "List(-1)" yields -1 and so reads as not a row.
    if (property.rfind("List(", 0) != 0 || property.back() != ')') {
        return -1;
    }
    return ParseNumber(property.substr(5, property.size() - 6));
}

// The code point of a text that is exactly one well-formed UTF-8 character; -1 otherwise.
int SingleCharacter(const std::string& text) {
    if (text.empty()) {
        return -1;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte fixes the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three, 11110xxx
    // four; a continuation byte, or 0xF8 and above, gives 0 and is refused.
    const size_t length = lead < 0x80             ? 1
                          : (lead & 0xE0) == 0xC0 ? 2
                          : (lead & 0xF0) == 0xE0 ? 3
                          : (lead & 0xF8) == 0xF0 ? 4
                                                  : 0;
    if (length == 0 || text.size() != length) {
        return -1;
    }
    if (length == 1) {
        return lead;
    }
    // 0x7F >> length keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For "é" (0xC3 0xA9): 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    int code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) {
            return -1;
        }
        code = (code << 6) | (byte & 0x3F);
    }
    // The smallest code point each length may carry, indexed by length; 0xC0 0x80 decodes to 0,
    // which is below 0x80, so that two-byte form is refused.
    static constexpr int kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return -1;  // an overlong form, beyond Unicode, or a surrogate
    }
    return code;
}

}  // namespace

ScriptDriver::ScriptDriver(app::Program& program, forms::MemoryClipboard& clipboard,
                           WindowStack& windows, std::ostream& out)
    : program_(program),
      form1_(program.Form1()),
      clipboard_(clipboard),
      windows_(windows),
      out_(out) {
    // Each window has its own type, so every pointer is cast to Window to give the initializer
    // list a single element type.
    for (forms::Window* window :
         {static_cast<forms::Window*>(&form1_), static_cast<forms::Window*>(&program_.Form2()),
          static_cast<forms::Window*>(&program_.Form3()),
          static_cast<forms::Window*>(&program_.Form4()),
          static_cast<forms::Window*>(&program_.Form5()),
          static_cast<forms::Window*>(&program_.Form6()),
          static_cast<forms::Window*>(&program_.Form8()),
          static_cast<forms::Window*>(&program_.Form9())}) {
        // The previous observer is saved before it is replaced, so the destructor can hand it
        // back.
        watched_.emplace_back(window, window->FocusObserver);
        // The wrapper clears the Tab mark on every focus move, then chains to the previous
        // observer. It captures this, so it must be unhooked before the driver goes away.
        window->FocusObserver = [this, before = window->FocusObserver] {
            tabFocused_ = nullptr;
            if (before) {
                before();
            }
        };
    }
}

// Restores each window's observer so no window keeps a callback into a destroyed driver.
ScriptDriver::~ScriptDriver() {
    for (auto& [window, before] : watched_) {
        window->FocusObserver = std::move(before);
    }
}

int ScriptDriver::Run(std::istream& script, std::ostream& errors) {
    std::string text;
    // Counts from 1, so error messages match the script's own line numbers.
    int number = 0;
    while (std::getline(script, text)) {
        ++number;
        try {
            RunLine(text);
        } catch (const Unreachable& refused) {
            // Flushing out_ first keeps the printed results ahead of the error message when both
            // streams share a terminal.
            out_.flush();
            errors << "zemorix-drive: line " << number << ": " << refused.what() << "\n";
            return 2;
        } catch (const ScriptError& error) {
            out_.flush();
            errors << "zemorix-drive: line " << number << ": " << error.what() << ": " << text
                   << "\n";
            return 2;
        }
        out_.flush();
    }
    return 0;
}

void ScriptDriver::RunLine(const std::string& text) {
    std::string line = text;
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();  // a script written with CR LF line ends
    }
    // Only spaces and tabs count as blank, and '#' must be the very first character: "  # note" is
    // not a comment and fails in ScriptLine as a missing command.
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') {
        return;
    }
    ScriptLine words(line);
    Execute(words);
    // As the desktop does once an action has been delivered: a list window that closed itself
    // leaves, and the main window's place is recorded for back and forward.
    Perform([this] { windows_.CloseUnloaded(); });
    // Runs only after Execute and the CloseUnloaded step have both returned; that step sits inside
    // Perform, so a handler failing as a window unloads is reported and the run continues.
    program_.Settle();
}

// Only ScriptError and its subclass Unreachable escape, ending the run in Run. Any other
// std::exception is printed as "failed: ..." and passed to program_.ActionFailed. An exception not
// derived from std::exception passes through uncaught.
void ScriptDriver::Perform(const std::function<void()>& action) {
    try {
        action();
    } catch (const ScriptError&) {
        throw;
    } catch (const std::exception& error) {
        // A failed query (or any other failure inside a handler) ends that handler only.
        out_ << "failed: " << EscapeValue(error.what()) << "\n";
        program_.ActionFailed(error.what());
    }
}

// Any name other than these eight is a ScriptError that ends the run.
forms::Window& ScriptDriver::WindowNamed(const std::string& name) {
    if (name == "Form1") {
        return form1_;
    }
    if (name == "Form2") {
        return program_.Form2();
    }
    if (name == "Form3") {
        return program_.Form3();
    }
    if (name == "Form4") {
        return program_.Form4();
    }
    if (name == "Form5") {
        return program_.Form5();
    }
    if (name == "Form6") {
        return program_.Form6();
    }
    if (name == "Form8") {
        return program_.Form8();
    }
    if (name == "Form9") {
        return program_.Form9();
    }
    throw ScriptError("unknown window " + name);
}

// There are three outcomes. A target in front is acted on. A target that is not open at all is a
// ScriptError that ends the run. A target open behind another window prints "blocked: ..." and
// returns true, so the caller skips the action and the script goes on.
bool ScriptDriver::Blocked(const forms::Window& target) {
    if (windows_.Front() == &target) {
        return false;
    }
    if (!windows_.IsOpen(target)) {
        throw ScriptError(target.Name() + " is not open");
    }
    out_ << "blocked: " << windows_.Front()->Name() << " is open\n";
    return true;
}

// A word with a Form prefix and a dot names its window, as in "Form2.cmdOk"; any other word is
// looked up in Form1.
Control& ScriptDriver::ControlNamed(const std::string& word) {
    const ControlRef ref = ParseControlRef(word);
    forms::Window& window = WindowNamed(ref.window);
    Control* control = window.Find(ref.control);
    if (control == nullptr) {
        throw ScriptError("unknown control " + word);
    }
    return *control;
}

void ScriptDriver::MoveFocusOn(Control& from) {
    // The desktop's Tab: the window's ring, in the order the controls stand on screen.
    forms::Window& window = from.Owner();
    Control* next = forms::NextTabStop(forms::TabRing(window), &from, true);
    // When there is no Tab stop, or the next stop already holds the focus, both the focus and the
    // Tab mark stay as they are.
    if (next == nullptr || next == window.Focus()) {
        return;
    }
    window.SetFocus(*next);
    // A GotFocus that moved the focus on leaves it where a program put it, not the keyboard.
    if (window.Focus() == next) {
        tabFocused_ = next;
    }
}

void ScriptDriver::RequireReach(const std::string& action, const Control& control, int row) {
    // A row of -1, the default, checks the control as a whole; a row from 0 checks that row of a
    // list. A failing Reach gives its reason through Why, and Unreachable ends the run.
    const forms::Reach reach = row >= 0 ? forms::ReachOfRow(control, row) : forms::ReachOf(control);
    if (!reach) {
        throw Unreachable(action + ": " + reach.Why());
    }
}

void ScriptDriver::MoveSelection(Control& control, int keyCode) {
    constexpr int kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36, kUp = 38, kDown = 40;
    auto* list = dynamic_cast<forms::ListBox*>(&control);
    auto* view = dynamic_cast<forms::ListView*>(&control);
    // A control that casts to neither type counts as 0 rows and, like an empty list, is left
    // alone.
    const int count = list != nullptr ? list->ListCount() : view != nullptr ? view->ListCount() : 0;
    if (count == 0) {
        return;
    }
    const int current = list != nullptr ? list->ListIndex() : view->SelectedIndex();
    // A page is the rows the list shows whole, less one that stays in sight.
    const int page = std::max(1, control.Height() / forms::RowPitch(control) - 1);
    int to = current;
    // Any key that reaches here, Enter and Left included, picks row 0 when no row is chosen. With
    // a row chosen, keys other than these six leave `to` unchanged.
    if (current < 0) {
        to = 0;  // with no row chosen, any move chooses the first
    } else if (keyCode == kUp) {
        to = current - 1;
    } else if (keyCode == kDown) {
        to = current + 1;
    } else if (keyCode == kPageUp) {
        to = current - page;
    } else if (keyCode == kPageDown) {
        to = current + page;
    } else if (keyCode == kHome) {
        to = 0;
    } else if (keyCode == kEnd) {
        to = count - 1;
    }
    // Clamping keeps moves inside the list: from row 3 with a page of 14, PageUp gives -11 and
    // lands on row 0; at the last row, Down stays put.
    to = std::clamp(to, 0, count - 1);
    // A move that ends where it started calls no select method at all.
    if (to == current) {
        return;
    }
    // Each kind is selected through its own call: Select for a list view, UserSelect for a
    // drop-down and SetListIndex for a plain list box.
    if (view != nullptr) {
        view->Select(to);
    } else if (control.Kind() == ControlKind::ComboBox) {
        list->UserSelect(to);  // a drop-down chooses as a click on the row does
    } else {
        list->SetListIndex(to);
    }
}

void ScriptDriver::PressKey(Control& control, const std::string& target, const std::string& key) {
    // The key codes the desktop view delivers. Enter, Space, Escape and Backspace type a
    // character as well (KeyDown, then KeyPress); Tab raises no key event but moves the focus
    // to the next stop of the Tab ring; the others raise KeyDown only. Enter or Space on a label
    // or picture that acts as a button, which Tab focused, clicks it instead.
    struct NamedKey {
        const char* name;
        int keyCode;   // KeyDown
        int keyAscii;  // KeyPress; 0: none
        // False only for Tab, which moves the focus instead of raising key events.
        bool deliver;
    };
    static constexpr NamedKey kKeys[] = {
        {"Enter", forms::kKeyEnter, forms::kKeyEnter, true},
        {"Space", forms::kKeySpace, forms::kKeySpace, true},
        {"Escape", forms::kKeyEscape, forms::kKeyEscape, true},
        {"Backspace", forms::kKeyBackspace, forms::kKeyBackspace, true},
        {"Tab", 0, 0, false},
        {"Up", forms::kKeyUp, 0, true},
        {"Down", forms::kKeyDown, 0, true},
        {"Left", forms::kKeyLeft, 0, true},
        {"Right", forms::kKeyRight, 0, true},
        {"PageUp", forms::kKeyPageUp, 0, true},
        {"PageDown", forms::kKeyPageDown, 0, true},
        {"Home", forms::kKeyHome, 0, true},
        {"End", forms::kKeyEnd, 0, true},
        {"Delete", forms::kKeyDelete, 0, true},
    };
    const NamedKey* named = nullptr;
    // A linear search by exact, case-sensitive name; the names in kKeys are distinct, so at most
    // one matches.
    for (const NamedKey& candidate : kKeys) {
        if (key == candidate.name) {
            named = &candidate;
        }
    }
    // A key that is not a name must be exactly one UTF-8 character: "a" gives 97, "é" gives 0xE9,
    // and "ab" is an unknown key.
    const int character = named == nullptr ? SingleCharacter(key) : -1;
    // The key is checked before Blocked, so an unknown key ends the run even when its window is
    // covered.
    if (named == nullptr && character < 0) {
        throw ScriptError("unknown key " + key);
    }
    // A covered window skips the key but keeps the run going; a reach failure, checked next, ends
    // it.
    if (Blocked(control.Owner())) {
        return;
    }
    RequireReach("key " + target + " " + key, control);
    Perform([&] {
        // A plain character raises KeyPress alone, with no KeyDown and no selection move.
        if (named == nullptr) {
            int code = character;
            if (control.KeyPress) {
                control.KeyPress(code);
            }
            return;
        }
        if (!named->deliver) {
            MoveFocusOn(control);
            return;
        }
        const bool activation =
            named->keyCode == forms::kKeyEnter || named->keyCode == forms::kKeySpace;
        // All four tests must hold: the key is Enter or Space, the last Tab brought the focus
        // here, the control still holds its window's focus, and it ActsAsButton. Only then is it
        // clicked, and it raises no key events.
        if (activation && &control == tabFocused_ && control.Owner().Focus() == &control &&
            forms::ActsAsButton(control)) {
            control.UserClick();
            return;
        }
        // The same local carries each code to its handler and is reset to keyAscii before
        // KeyPress, so nothing KeyDown leaves in it reaches KeyPress.
        int code = named->keyCode;
        if (control.KeyDown) {
            control.KeyDown(code);
        }
        code = named->keyAscii;
        if (code != 0 && control.KeyPress) {
            control.KeyPress(code);
        }
        // The selection moves after both handlers have run, using the key's own code.
        if (IsList(control) || control.Kind() == ControlKind::ListView) {
            MoveSelection(control, named->keyCode);
        }
    });
}

void ScriptDriver::Line(const std::string& name, const std::string& value) {
    // Every printed value goes through EscapeValue, and each call writes exactly one line.
    out_ << name << " = " << EscapeValue(value) << "\n";
}

void ScriptDriver::Print(const std::string& what) {
    // Names that are not controls are checked first, so a Form1 control named SqlText, HeaderText,
    // Clipboard, Focus or Forms cannot be printed by its bare name.
    if (what == "SqlText") {
        Line(what, form1_.Query().SqlText);
        return;
    }
    if (what == "HeaderText") {
        Line(what, form1_.HeaderText);
        return;
    }
    if (what == "Clipboard") {
        Line(what, clipboard_.Text());
        return;
    }
    if (what == "Focus") {
        // The focus is in the window in front.
        const forms::Window* front = windows_.Front();
        // With no window in front, or no focused control in it, Focus prints an empty value;
        // otherwise it prints a value such as "Form2.cmdOk".
        const Control* focus = front == nullptr ? nullptr : front->Focus();
        Line(what, focus == nullptr ? "" : front->Name() + "." + focus->Name());
        return;
    }
    if (what == "Forms") {
        Line(what, windows_.Names());
        return;
    }
    // F.P (a window property), C.P (a control property) or C.
    const size_t lastDot = what.rfind('.');
    // "Form2.Caption" prints the window's Caption when Form2 has no control named Caption.
    // "Form2.txtName" names a control and falls through to PrintControl. "txtName.Text" and
    // "Form2.txtName.Text" print the Text property of txtName in Form1 and in Form2. A word with
    // no dot is a whole control.
    const ControlRef whole = ParseControlRef(what);
    if (lastDot != std::string::npos) {
        const std::string owner = what.substr(0, lastDot);
        const std::string property = what.substr(lastDot + 1);
        // An owner that starts with Form and holds no dot is taken as a window name, so
        // WindowNamed throws when it names none of the known windows. A control in that window
        // that shares the property's name wins over the window property.
        if (owner.rfind("Form", 0) == 0 && owner.find('.') == std::string::npos &&
            WindowNamed(owner).Find(property) == nullptr) {
            PrintWindowProperty(what, WindowNamed(owner), property);
            return;
        }
        // Skipped only when the whole word is exactly Form.control, which names a control rather
        // than a property.
        if (!(whole.explicitWindow && whole.control.find('.') == std::string::npos)) {
            PrintProperty(what, ControlNamed(owner), property);
            return;
        }
    }
    PrintControl(what, ControlNamed(what));
}

// A kind not among these cases prints nothing. A two-row list prints ListCount, List(0), List(1)
// and then ListIndex, each on its own line; a list view ends with Enabled instead.
void ScriptDriver::PrintControl(const std::string& name, Control& control) {
    switch (control.Kind()) {
        case ControlKind::TextBox:
            Line(name, static_cast<forms::TextBox&>(control).Text());
            return;
        case ControlKind::Label:
            Line(name, control.Caption());
            return;
        case ControlKind::WebView:
            Line(name, static_cast<forms::WebView&>(control).Html());
            return;
        case ControlKind::OptionButton:
        case ControlKind::CheckBox:
            for (const char* property : {"Caption", "Value", "Enabled"}) {
                PrintProperty(name + "." + property, control, property);
            }
            return;
        case ControlKind::ListBox:
        case ControlKind::ComboBox:
        case ControlKind::ListView: {
            PrintProperty(name + ".ListCount", control, "ListCount");
            const int count = IsList(control) ? static_cast<forms::ListBox&>(control).ListCount()
                                              : static_cast<forms::ListView&>(control).ListCount();
            for (int i = 0; i < count; ++i) {
                const std::string item = "List(" + std::to_string(i) + ")";
                PrintProperty(name + "." + item, control, item);
            }
            PrintProperty(name + (IsList(control) ? ".ListIndex" : ".Enabled"), control,
                          IsList(control) ? "ListIndex" : "Enabled");
            return;
        }
        case ControlKind::PictureBox:
        case ControlKind::Image:
            PrintProperty(name + ".Visible", control, "Visible");
            return;
    }
}

void ScriptDriver::PrintProperty(const std::string& name, Control& control,
                                 const std::string& property) {
    // Each cast is null for a control of another type, and the typed branches below test these
    // pointers. So one property name can read a different value per type: Value is BoolText for an
    // option button but a number for a check box, and a list view's ListIndex is its
    // SelectedIndex.
    auto* text = dynamic_cast<forms::TextBox*>(&control);
    auto* list = dynamic_cast<forms::ListBox*>(&control);
    auto* view = dynamic_cast<forms::ListView*>(&control);
    auto* web = dynamic_cast<forms::WebView*>(&control);
    auto* option = dynamic_cast<forms::OptionButton*>(&control);
    auto* check = dynamic_cast<forms::CheckBox*>(&control);
    const bool hasCaption =
        control.Kind() == ControlKind::Label || option != nullptr || check != nullptr;

    // Properties that every control has are tried first. A typed property asked of a control of
    // another type falls to the unknown-property error, as Caption does on a text box.
    if (property == "Visible") {
        Line(name, BoolText(control.Visible()));
    } else if (property == "Enabled") {
        Line(name, BoolText(control.Enabled()));
    } else if (property == "Left") {
        Line(name, std::to_string(control.Left()));
    } else if (property == "Top") {
        Line(name, std::to_string(control.Top()));
    } else if (property == "Width") {
        Line(name, std::to_string(control.Width()));
    } else if (property == "Height") {
        Line(name, std::to_string(control.Height()));
    } else if (property == "ForeColor") {
        Line(name, forms::ColorText(control.ForeColor()));
    } else if (property == "BackColor") {
        Line(name, forms::ColorText(control.BackColor()));
    } else if (property == "FontUnderline") {
        Line(name, BoolText(control.FontUnderline()));
    } else if (property == "ToolTipText") {
        Line(name, control.ToolTipText());
    } else if (property == "Caption" && hasCaption) {
        Line(name, control.Caption());
    } else if (property == "Text" && text != nullptr) {
        Line(name, text->Text());
    } else if (property == "Text" && list != nullptr) {
        Line(name, list->Text());
    } else if (property == "Html" && web != nullptr) {
        Line(name, web->Html());
    } else if (property == "Value" && option != nullptr) {
        Line(name, BoolText(option->Value()));
    } else if (property == "Value" && check != nullptr) {
        Line(name, std::to_string(check->Value()));
    } else if (property == "ListIndex" && list != nullptr) {
        Line(name, std::to_string(list->ListIndex()));
    } else if (property == "ListIndex" && view != nullptr) {
        Line(name, std::to_string(view->SelectedIndex()));
    } else if (property == "ListCount" && (list != nullptr || view != nullptr)) {
        Line(name, std::to_string(list != nullptr ? list->ListCount() : view->ListCount()));
    } else if (const int index = ListItemIndex(property);
               index >= 0 && (list != nullptr || view != nullptr)) {
        // Reached only when every earlier test failed; ListItemIndex above may itself throw for
        // "List(x)". "List(5)" of a three-row list throws "no row 5", and "List(-1)" reads as an
        // unknown property.
        const int count = list != nullptr ? list->ListCount() : view->ListCount();
        if (index >= count) {
            throw ScriptError("no row " + std::to_string(index) + " in " + control.Name());
        }
        Line(name, list != nullptr ? list->List(index) : view->List(index));
    } else {
        throw ScriptError("unknown property " + property + " of " + control.Name());
    }
}

void ScriptDriver::PrintWindowProperty(const std::string& name, forms::Window& window,
                                       const std::string& property) {
    if (property == "Caption") {
        Line(name, window.Caption());
    } else if (property == "Status") {
        Line(name, window.Status());
    } else if (property == "Width") {
        Line(name, std::to_string(window.Width()));
    } else if (property == "Height") {
        Line(name, std::to_string(window.Height()));
    } else if (property == "ScaleWidth") {
        Line(name, std::to_string(window.ScaleWidth()));
    } else if (property == "ScaleHeight") {
        Line(name, std::to_string(window.ScaleHeight()));
    } else if (property == "Left") {
        Line(name, std::to_string(window.Left()));
    } else if (property == "Top") {
        Line(name, std::to_string(window.Top()));
    } else if (property == "WindowState") {
        // The state prints as its underlying integer, not as a name.
        Line(name, std::to_string(static_cast<int>(window.State())));
    } else if (property == "Visible") {
        Line(name, BoolText(window.Visible()));
    } else {
        throw ScriptError("unknown property " + property + " of " + window.Name());
    }
}

}  // namespace zemorix::drive
