#include "fuzz/action_generator.h"

#include <algorithm>

#include "forms/combo_box.h"
#include "forms/list_box.h"
#include "forms/list_view.h"
#include "forms/reach.h"
#include "forms/text_box.h"

namespace zemorix::fuzz {
namespace {

using forms::Control;
using forms::ControlKind;

int Rows(const Control& control) {
    if (const auto* list = dynamic_cast<const forms::ListBox*>(&control)) {
        return list->ListCount();
    }
    if (const auto* view = dynamic_cast<const forms::ListView*>(&control)) {
        return view->ListCount();
    }
    return 0;
}

}  // namespace

bool UserCanReach(app::Program& program, const forms::Control& control) {
    // The prompt is drawn inside the entry, as its placeholder: the user acts on the entry.
    return &control != &program.Form1().Text11 && static_cast<bool>(forms::ReachOf(control));
}

std::vector<ActionGenerator::Target> ActionGenerator::Reachable(forms::Window& window) const {
    std::vector<Target> targets;
    const std::string prefix = &window == &program_.Form1() ? "" : window.Name() + ".";
    for (Control* control : window.Controls()) {
        if (UserCanReach(program_, *control)) {
            targets.push_back({control, prefix + control->Name()});
        }
    }
    return targets;
}

std::vector<forms::Window*> EveryWindow(app::Program& program) {
    return {&program.Form1(), &program.Form2(), &program.Form3(), &program.Form4(),
            &program.Form5(), &program.Form6(), &program.Form8(), &program.Form9()};
}

std::vector<std::string> ActionGenerator::Seen() const {
    std::vector<std::string> seen;
    for (forms::Window* window : EveryWindow(program_)) {
        for (const Control* control : window->Controls()) {
            if (const auto* list = dynamic_cast<const forms::ListBox*>(control)) {
                const auto& items = list->Items();
                // A few rows of each list are enough.
                for (size_t i = 0; i < items.size() && i < 8; ++i) {
                    seen.push_back(items[i]);
                }
            }
        }
    }
    return seen;
}

std::string ActionGenerator::ActOn(const Target& target) {
    const Control& control = *target.control;
    const std::string& name = target.name;
    const ControlKind kind = control.Kind();
    const bool list = kind == ControlKind::ListBox || kind == ControlKind::ComboBox ||
                      kind == ControlKind::ListView;
    const bool editable =
        kind == ControlKind::TextBox || dynamic_cast<const forms::ComboBox*>(&control) != nullptr;
    const size_t pick = Below(100);

    if (editable && pick < 45) {
        return "type " + name + " " + QuoteText(texts_.Next(Seen()));
    }
    if (list && Rows(control) > 0 && pick < 70) {
        const int row = static_cast<int>(Below(static_cast<size_t>(Rows(control))));
        if (forms::ReachOfRow(control, row)) {
            return "select " + name + " " + std::to_string(row);
        }
    }
    if ((editable || list) && pick < 80) {
        return "key " + name + " " + texts_.Key();
    }
    switch (Below(6)) {
        case 0:
            // What a click means for a list or a page, the desktop delivers otherwise.
            return list || kind == ControlKind::WebView || editable ? "focus " + name
                                                                    : "click " + name;
        case 1:
            return "dblclick " + name;
        case 2:
            return "hover " + name;
        case 3:
            return "press " + name + (Below(2) == 0 ? " right" : "");
        case 4:
            return "focus " + name;
        default:
            return list || kind == ControlKind::WebView ? "dblclick " + name : "click " + name;
    }
}

std::string ActionGenerator::Next() {
    forms::Window* front = windows_.Front();
    forms::Window& form1 = program_.Form1();
    const size_t pick = Below(1000);
    // Actions on the window itself.
    if (pick < 15) {
        return "clipboard " + QuoteText(texts_.Next(Seen()));
    }
    if (pick < 35) {
        // From a shrunken window to a large screen; the desktop never drags it smaller.
        return Below(4) == 0 ? "resize " + std::to_string(Between(-100, 400000)) + " " +
                                   std::to_string(Between(-100, 400000))
                             : "resize " + std::to_string(Between(5000, 20000)) + " " +
                                   std::to_string(Between(6000, 13000));
    }
    if (pick < 45) {
        return Below(2) == 0 ? "minimize" : "restore";
    }
    if (pick < 60) {
        // A secondary window in front; now and then the main window, which ends the session.
        return front != &form1 ? "close " + front->Name()
                               : (pick < 47 ? "close Form1" : "hover Form1");
    }
    if (pick < 75) {
        return "hover " + (Below(3) == 0 ? std::string("Form1") : front->Name());
    }
    if (pick < 80) {
        return Below(2) == 0 ? "trace sql on" : "trace sql off";
    }
    if (pick < 140) {
        // A key command: of the window in front mostly, of the main window behind it now and
        // then (blocked then, as on the desktop).
        forms::Window& keyed = Below(6) == 0 ? form1 : *front;
        const std::vector<forms::Shortcut>& shortcuts =
            keyed.Shortcuts.empty() ? form1.Shortcuts : keyed.Shortcuts;
        forms::Window& owner = keyed.Shortcuts.empty() ? form1 : keyed;
        if (!shortcuts.empty()) {
            return "shortcut " + owner.Name() + " " + shortcuts[Below(shortcuts.size())].keys;
        }
    }
    // The window in front mostly; the main window behind it now and then (the action is
    // blocked).
    forms::Window& window = Below(8) == 0 ? form1 : *front;
    const std::vector<Target> targets = Reachable(window);
    if (targets.empty()) {
        return "hover " + window.Name();
    }
    const Target& target = targets[Below(targets.size())];
    if (pick < 90) {
        const std::string property = Below(2) == 0 ? "" : (Below(2) == 0 ? ".Visible" : ".Caption");
        if (property == ".Caption" && target.control->Kind() != ControlKind::Label) {
            return "print " + target.name;
        }
        return "print " + target.name + property;
    }
    return ActOn(target);
}

}  // namespace zemorix::fuzz
