#include "drive/script_driver.h"

#include <charconv>

#include "drive/value_text.h"
#include "forms/combo_box.h"

namespace zemorix::drive {
namespace {

using forms::Control;
using forms::ControlKind;

int ParseInt(const std::string& word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        throw ScriptError("not a number: " + word);
    }
    return value;
}

std::string Text(const std::string& rest) {
    std::optional<std::string> text = ParseTextArgument(rest);
    if (!text) {
        throw ScriptError("malformed quoted text: " + rest);
    }
    return *text;
}

bool IsList(const Control& c) {
    return c.Kind() == ControlKind::ListBox || c.Kind() == ControlKind::ComboBox;
}

// Reads "List(3)" into 3; -1 when the property is not of that form.
int ListItemIndex(const std::string& property) {
    if (property.rfind("List(", 0) != 0 || property.back() != ')') {
        return -1;
    }
    return ParseInt(property.substr(5, property.size() - 6));
}

// The code point of a text that is exactly one UTF-8 character; -1 otherwise.
int SingleCharacter(const std::string& text) {
    if (text.empty()) {
        return -1;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
    if (text.size() != length) {
        return -1;
    }
    if (length == 1) {
        return lead;
    }
    int code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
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
      out_(out) {}

int ScriptDriver::Run(std::istream& script, std::ostream& errors) {
    std::string text;
    int number = 0;
    while (std::getline(script, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        if (text.empty() || text[0] == '#') {
            continue;
        }
        try {
            Execute(SplitLine(text));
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

template <typename Action>
void ScriptDriver::Perform(Action action) {
    try {
        action();
    } catch (const ScriptError&) {
        throw;
    } catch (const std::exception& error) {
        // A failed query (or any other failure inside a handler) ends that handler only.
        out_ << "failed: " << EscapeValue(error.what()) << "\n";
    }
}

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
    throw ScriptError("unknown window " + name);
}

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

Control& ScriptDriver::ControlNamed(const std::string& word) {
    const ControlRef ref = ParseControlRef(word);
    forms::Window& window = WindowNamed(ref.window);
    Control* control = window.Find(ref.control);
    if (control == nullptr) {
        throw ScriptError("unknown control " + word);
    }
    return *control;
}

void ScriptDriver::Execute(const ScriptLine& line) {
    const std::string& command = line.command;
    const auto& words = line.words;
    auto need = [&](size_t count) {
        if (words.size() < count) {
            throw ScriptError("missing argument");
        }
    };

    if (command == "print") {
        need(1);
        if (words.size() != 1) {
            throw ScriptError("print takes one name");
        }
        Print(words[0]);
        return;
    }
    if (command == "trace") {
        if (words.size() != 2 || words[0] != "sql" || (words[1] != "on" && words[1] != "off")) {
            throw ScriptError("expected trace sql on|off");
        }
        if (words[1] == "on") {
            form1_.Query().SetTrace(
                [this](const store::DatabaseConnection& c, const std::string& sql) {
                    out_ << "sql: " << c.name() << ": " << EscapeValue(sql) << "\n";
                });
        } else {
            form1_.Query().SetTrace(nullptr);
        }
        return;
    }
    if (command == "clipboard") {
        clipboard_.SetFromOtherProgram(Text(line.rest));
        return;
    }
    if (command == "resize") {
        need(2);
        const int width = ParseInt(words[0]);
        const int height = ParseInt(words[1]);
        if (!Blocked(form1_)) {
            Perform([&] { form1_.UserResize(width, height); });
        }
        return;
    }
    if (command == "minimize" || command == "restore") {
        if (Blocked(form1_)) {
            return;
        }
        Perform([&] {
            form1_.SetState(command == "minimize" ? forms::WindowState::Minimized
                                                  : forms::WindowState::Normal);
        });
        return;
    }
    if (command == "close") {
        need(1);
        if (!Blocked(WindowNamed(words[0]))) {
            Perform([&] { windows_.CloseFront(); });
        }
        return;
    }

    // The actions aimed at a control or a window.
    static const char* const kActions[] = {"click", "dblclick", "select", "type",
                                           "key",   "focus",    "hover",  "press"};
    bool known = false;
    for (const char* action : kActions) {
        known = known || command == action;
    }
    if (!known) {
        throw ScriptError("unknown command " + command);
    }
    need(1);
    if (command == "hover" && words[0].rfind("Form", 0) == 0 &&
        words[0].find('.') == std::string::npos) {
        forms::Window& window = WindowNamed(words[0]);
        if (!Blocked(window)) {
            Perform([&] {
                if (window.MouseMove) {
                    window.MouseMove();
                }
            });
        }
        return;
    }
    Control& control = ControlNamed(words[0]);
    if (Blocked(control.Owner())) {
        return;
    }

    if (command == "click") {
        Perform([&] { control.UserClick(); });
    } else if (command == "dblclick") {
        Perform([&] {
            if (control.DblClick) {
                control.DblClick();
            }
        });
    } else if (command == "select") {
        need(2);
        const int row = ParseInt(words[1]);
        if (auto* list = dynamic_cast<forms::ListBox*>(&control)) {
            if (row < 0 || row >= list->ListCount()) {
                throw ScriptError("no row " + words[1] + " in " + words[0]);
            }
            Perform([&] { list->UserSelect(row); });
        } else if (auto* view = dynamic_cast<forms::ListView*>(&control)) {
            if (row < 0 || row >= view->ListCount()) {
                throw ScriptError("no row " + words[1] + " in " + words[0]);
            }
            view->Select(row);
        } else {
            throw ScriptError(words[0] + " is not a list");
        }
    } else if (command == "type") {
        auto* box = dynamic_cast<forms::TextBox*>(&control);
        auto* combo = dynamic_cast<forms::ComboBox*>(&control);
        if (box == nullptr && combo == nullptr) {
            throw ScriptError(words[0] + " is not a text box");
        }
        const size_t blank = line.rest.find(' ');
        const std::string text =
            blank == std::string::npos ? std::string() : Text(line.rest.substr(blank + 1));
        Perform([&] {
            if (box != nullptr) {
                box->SetText(text);
            } else {
                combo->SetText(text);
            }
        });
    } else if (command == "key") {
        need(2);
        const std::string key = line.rest.substr(line.rest.find(' ') + 1);
        Perform([&] {
            if (key == "Enter") {
                int code = 13;
                if (control.KeyDown) {
                    control.KeyDown(code);
                }
                code = 13;
                if (control.KeyPress) {
                    control.KeyPress(code);
                }
            } else if (key == "Up" || key == "Down") {
                int code = key == "Up" ? 38 : 40;
                if (control.KeyDown) {
                    control.KeyDown(code);
                }
            } else if (const int character = SingleCharacter(key); character >= 0) {
                int code = character;
                if (control.KeyPress) {
                    control.KeyPress(code);
                }
            } else {
                throw ScriptError("unknown key " + key);
            }
        });
    } else if (command == "focus") {
        Perform([&] { control.Owner().SetFocus(control); });
    } else if (command == "hover") {
        Perform([&] {
            if (control.MouseMove) {
                control.MouseMove();
            }
        });
    } else if (command == "press") {
        forms::MouseButton button = forms::MouseButton::Left;
        if (words.size() >= 2) {
            if (words[1] == "right") {
                button = forms::MouseButton::Right;
            } else if (words[1] != "left") {
                throw ScriptError("unknown button " + words[1]);
            }
        }
        Perform([&] {
            if (control.MouseDown) {
                control.MouseDown(button);
            }
        });
    }
}

void ScriptDriver::Line(const std::string& name, const std::string& value) {
    out_ << name << " = " << EscapeValue(value) << "\n";
}

void ScriptDriver::Print(const std::string& what) {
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
    const ControlRef whole = ParseControlRef(what);
    if (lastDot != std::string::npos) {
        const std::string owner = what.substr(0, lastDot);
        const std::string property = what.substr(lastDot + 1);
        if (owner.rfind("Form", 0) == 0 && owner.find('.') == std::string::npos &&
            WindowNamed(owner).Find(property) == nullptr) {
            PrintWindowProperty(what, WindowNamed(owner), property);
            return;
        }
        if (!(whole.explicitWindow && whole.control.find('.') == std::string::npos)) {
            PrintProperty(what, ControlNamed(owner), property);
            return;
        }
    }
    PrintControl(what, ControlNamed(what));
}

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
    auto* text = dynamic_cast<forms::TextBox*>(&control);
    auto* list = dynamic_cast<forms::ListBox*>(&control);
    auto* view = dynamic_cast<forms::ListView*>(&control);
    auto* web = dynamic_cast<forms::WebView*>(&control);
    auto* option = dynamic_cast<forms::OptionButton*>(&control);
    auto* check = dynamic_cast<forms::CheckBox*>(&control);
    const bool hasCaption =
        control.Kind() == ControlKind::Label || option != nullptr || check != nullptr;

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
        Line(name, std::to_string(static_cast<int>(window.State())));
    } else if (property == "Visible") {
        Line(name, BoolText(window.Visible()));
    } else {
        throw ScriptError("unknown property " + property + " of " + window.Name());
    }
}

}  // namespace zemorix::drive
