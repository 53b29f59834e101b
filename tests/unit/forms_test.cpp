#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/check_box.h"
#include "forms/combo_box.h"
#include "forms/list_box.h"
#include "forms/option_button.h"
#include "forms/text_box.h"
#include "forms/window.h"

namespace zemorix::forms {
namespace {

// A window with one control of each kind that raises events; every event is logged.
struct EventLog {
    Desktop desktop;
    Window window{"Form1", desktop};
    TextBox text{window, "Text1"};
    TextBox slot{window, "Text2"};
    ListBox list{window, "List1"};
    OptionButton a{window, "Option1", 0};
    OptionButton b{window, "Option2", 0};
    OptionButton other{window, "Option3", 1};
    CheckBox check{window, "Check1"};
    std::vector<std::string> log;

    EventLog() {
        text.Change = [this] { log.push_back("Text1.Change=" + text.Text()); };
        slot.Change = [this] { log.push_back("Text2.Change=" + slot.Text()); };
        list.Click = [this] { log.push_back("List1.Click=" + std::to_string(list.ListIndex())); };
        a.Click = [this] { log.push_back("Option1.Click"); };
        b.Click = [this] { log.push_back("Option2.Click"); };
        other.Click = [this] { log.push_back("Option3.Click"); };
        check.Click = [this] { log.push_back("Check1.Click=" + std::to_string(check.Value())); };
        for (const char* item : {"甲", "乙", "丙"}) {
            list.AddItem(item);
        }
        window.ResizeEvent = [this] { log.push_back("Resize"); };
    }
};

TEST(ControlEvents, FollowTheControlSemantics) {
    struct Case {
        const char* name;
        std::function<void(EventLog&)> act;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a different text raises Change",
         [](EventLog& t) { t.text.SetText("感冒"); },
         {"Text1.Change=感冒"}},
        {"the same text raises nothing",
         [](EventLog& t) {
             t.text.SetText("x");
             t.log.clear();
             t.text.SetText("x");
         },
         {}},
        {"a new index raises Click",
         [](EventLog& t) { t.list.SetListIndex(1); },
         {"List1.Click=1"}},
        {"the same index raises nothing",
         [](EventLog& t) {
             t.list.SetListIndex(1);
             t.log.clear();
             t.list.SetListIndex(1);
         },
         {}},
        {"a user's click on the selected row raises Click",
         [](EventLog& t) {
             t.list.SetListIndex(2);
             t.log.clear();
             t.list.UserSelect(2);
         },
         {"List1.Click=2"}},
        {"clear empties and deselects without an event",
         [](EventLog& t) {
             t.list.SetListIndex(2);
             t.log.clear();
             t.list.Clear();
             t.log.push_back(std::to_string(t.list.ListCount()) + "/" +
                             std::to_string(t.list.ListIndex()));
         },
         {"0/-1"}},
        {"selecting an option deselects its group only",
         [](EventLog& t) {
             t.other.SetValue(true);
             t.a.SetValue(true);
             t.b.UserClick();
             t.log.push_back(std::string(t.a.Value() ? "a" : "-") + (t.b.Value() ? "b" : "-") +
                             (t.other.Value() ? "o" : "-"));
         },
         {"Option3.Click", "Option1.Click", "Option2.Click", "-bo"}},
        {"deselecting an option raises nothing",
         [](EventLog& t) {
             t.a.SetValue(true);
             t.log.clear();
             t.a.SetValue(false);
         },
         {}},
        {"a check box raises Click when its value changes",
         [](EventLog& t) {
             t.check.SetValue(1);
             t.check.SetValue(1);
             t.check.UserClick();
         },
         {"Check1.Click=1", "Check1.Click=0"}},
        {"a nested handler runs inside the caller",
         [](EventLog& t) {
             t.text.Change = [&t] {
                 t.log.push_back("outer begins");
                 t.slot.SetText("");
                 t.slot.SetText(t.text.Text());
                 t.log.push_back("outer ends");
             };
             t.slot.SetText("v");
             t.log.clear();
             t.text.SetText("v");
         },
         {"outer begins", "Text2.Change=", "Text2.Change=v", "outer ends"}},
        {"a size change raises Resize once",
         [](EventLog& t) {
             t.window.Resize(6240, 8205);
             t.window.Resize(6240, 8205);
         },
         {"Resize"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog fresh;
        c.act(fresh);
        EXPECT_EQ(fresh.log, c.expected);
    }
}

TEST(WindowModel, FocusMovesRaiseLostThenGotAndUserResizeKeepsTheMinimum) {
    Desktop desktop;
    Window window("Form1", desktop);
    TextBox first(window, "Text1");
    TextBox second(window, "Text2");
    std::vector<std::string> log;
    first.LostFocus = [&] { log.push_back("Text1.LostFocus"); };
    second.GotFocus = [&] { log.push_back("Text2.GotFocus"); };
    window.SetFocus(first);
    window.SetFocus(second);
    EXPECT_EQ(log, (std::vector<std::string>{"Text1.LostFocus", "Text2.GotFocus"}));

    window.UserResize(100, 100);
    EXPECT_EQ(window.Width(), 6300);
    EXPECT_EQ(window.Height(), 8250);
    EXPECT_EQ(window.ScaleWidth(), 6300 - 120);
    EXPECT_EQ(window.ScaleHeight(), 8250 - 450);
}

// Choosing a row makes it the text; typing makes any text and leaves no row chosen.
TEST(ComboBoxModel, TextFollowsTheChoiceOrTheTyping) {
    Desktop desktop;
    Window window("Form3", desktop);
    ComboBox combo(window, "Combo1");
    std::vector<std::string> log;
    combo.Change = [&] { log.push_back("Change=" + combo.Text()); };
    combo.Click = [&] { log.push_back("Click=" + combo.Text()); };
    for (const char* item : {"儿童用药", "孕妇用药"}) {
        combo.AddItem(item);
    }
    combo.SetListIndex(1);
    combo.SetText("成人用药");
    EXPECT_EQ(combo.ListIndex(), -1);
    combo.SetText("成人用药");
    combo.UserSelect(0);
    combo.SetText("儿童用药");  // the chosen row's own text: no change
    EXPECT_EQ(combo.ListIndex(), 0);
    EXPECT_EQ(log,
              (std::vector<std::string>{"Click=孕妇用药", "Change=成人用药", "Click=儿童用药"}));
}

TEST(ClipboardModel, OnlyOurOwnDataIsCleared) {
    MemoryClipboard clipboard;
    clipboard.SetFromOtherProgram("他人的文本");
    clipboard.ClearIfOurs();
    EXPECT_EQ(clipboard.Text(), "他人的文本");
    clipboard.SetFromThisProgram("本程序的文本");
    clipboard.ClearIfOurs();
    EXPECT_EQ(clipboard.Text(), "");
}

}  // namespace
}  // namespace zemorix::forms
