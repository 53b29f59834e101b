#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/check_box.h"
#include "forms/combo_box.h"
#include "forms/list_box.h"
#include "forms/option_button.h"
#include "forms/simple_controls.h"
#include "forms/tab_order.h"
#include "forms/text_box.h"
#include "forms/web_view.h"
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

// Tab visits what the user can reach, in the order it stands on screen; the page, plain labels,
// what is hidden or disabled, and a list that something later lies over are passed over.
TEST(TabOrder, TheRingFollowsTheScreenAndSkipsWhatCannotBeReached) {
    Desktop desktop;
    Window window("Form1", desktop);
    window.Resize(12000, 9000);
    // Created out of screen order on purpose.
    TextBox entry(window, "Text1");
    Label link(window, "Label1");
    Label caption(window, "Label2");
    PictureBox panel(window, "Picture1");
    TextBox inPanel(window, "Text2", &panel);
    ListBox covered(window, "List1");
    WebView page(window, "WebBrowser1");
    ListBox beside(window, "List2");
    TextBox hidden(window, "Text3");
    TextBox prompt(window, "Text4");
    entry.Move(3000, 500, 2000, 300);
    link.Move(100, 600, 1000, 300);  // starts above the entry's middle: the same row, first
    link.SetPointer(MousePointer::Link);
    link.Click = [] {};
    caption.Move(6000, 500, 1000, 300);
    panel.Move(0, 2000, 4000, 2000);
    inPanel.Move(100, 100, 2000, 300);
    covered.Move(5000, 2000, 3000, 3000);
    page.Move(4500, 1500, 7000, 7000);  // lies over List1
    beside.Move(100, 6000, 3000, 2000);
    hidden.Move(100, 8000, 1000, 300);
    hidden.SetVisible(false);
    prompt.Move(3000, 500, 2000, 300);
    entry.Prompt = &prompt;

    // The prompt lies over the entry: the entry takes the prompt's stop.
    const std::vector<Control*> ring = TabRing(window);
    EXPECT_EQ(ring, (std::vector<Control*>{&link, &prompt, &inPanel, &beside}));
    EXPECT_EQ(ControlAt(window, 5100, 2100), &page);
    EXPECT_EQ(ControlAt(window, 200, 2200), &inPanel);
    EXPECT_EQ(ControlAt(window, -1, 0), nullptr);

    const struct {
        const Control* from;
        bool forward;
        const Control* to;
    } steps[] = {
        {&link, true, &prompt},  {&entry, true, &inPanel},   {&beside, true, &link},
        {&link, false, &beside}, {&caption, true, &link},    {&caption, false, &beside},
        {nullptr, true, &link},  {&inPanel, false, &prompt},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(NextTabStop(ring, step.from, step.forward), step.to);
    }
    EXPECT_EQ(NextTabStop({}, &entry, true), nullptr);

    // Disabling the panel takes its entry out; hiding the page gives the list back.
    panel.SetEnabled(false);
    page.SetVisible(false);
    EXPECT_EQ(TabRing(window), (std::vector<Control*>{&link, &prompt, &covered, &beside}));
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
