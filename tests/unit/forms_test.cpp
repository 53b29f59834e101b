#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/check_box.h"
#include "forms/combo_box.h"
#include "forms/list_box.h"
#include "forms/option_button.h"
#include "forms/reach.h"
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

// The stacking order decides what is drawn where and what a user can reach: a list under an
// option row and a page, raised over them, lowered again; and the reasons a control is refused.
TEST(Stacking, RaiseAndLowerDecideWhatIsDrawnAndReached) {
    Desktop desktop;
    Window window("Form1", desktop);
    window.Resize(6000 + desktop.FrameWidth, 6000 + desktop.FrameHeight);
    window.SetVisible(true);
    ListBox list(window, "List1");
    OptionButton option(window, "Option3", 0);
    WebView page(window, "WebBrowser1");
    TextBox entry(window, "Text1");
    TextBox prompt(window, "Text11");
    PictureBox tab(window, "Picture4");
    Label caption(window, "Label12", &tab);
    list.Move(0, 0, 3000, 3000);
    list.SetFontSize(12);  // rows of 240 twips: ten rows fit
    for (int i = 0; i < 10; ++i) {
        list.AddItem("row " + std::to_string(i));
    }
    option.Move(0, 0, 3000, 300);    // over the first row
    page.Move(0, 1500, 3000, 1500);  // over the lower rows
    entry.Move(3500, 0, 2000, 375);
    prompt.Move(3500, 0, 2000, 375);
    entry.Prompt = &prompt;
    tab.Move(3500, 1000, 1000, 325);
    caption.Move(60, 40, 840, 210);
    int restacked = 0;
    list.Observer = [&](Control&, Property property) {
        restacked += property == Property::Stacking ? 1 : 0;
    };

    // Created later, the option row and the page lie over the list.
    EXPECT_EQ(ControlAt(window, 100, 100), &option);
    EXPECT_TRUE(window.LiesOver(page, list));
    EXPECT_EQ(ReachOfRow(list, 0).Why(), "covered by Option3");
    EXPECT_TRUE(ReachOfRow(list, 2));
    EXPECT_EQ(ReachOfRow(list, 8).Why(), "covered by WebBrowser1");
    EXPECT_TRUE(ReachOf(list));   // a click lands where it shows
    EXPECT_TRUE(ReachOf(entry));  // its prompt is drawn inside it
    EXPECT_TRUE(ReachOf(caption));

    list.BringToFront();
    list.BringToFront();  // on top already: no change to report
    EXPECT_EQ(restacked, 1);
    EXPECT_EQ(ControlAt(window, 100, 100), &list);
    EXPECT_TRUE(ReachOfRow(list, 0));
    EXPECT_TRUE(ReachOfRow(list, 8));
    EXPECT_EQ(ReachOf(option).Why(), "covered by List1");

    list.SendToBack();
    EXPECT_EQ(restacked, 2);
    EXPECT_EQ(window.Stacking().front(), &list);
    // A list whose rows do not all fit scrolls: any row can be brought where it shows.
    for (int i = 10; i < 30; ++i) {
        list.AddItem("row " + std::to_string(i));
    }
    EXPECT_TRUE(ReachOfRow(list, 0));

    option.SetEnabled(false);
    EXPECT_EQ(ReachOf(option).Why(), "disabled");
    tab.SetVisible(false);
    EXPECT_EQ(ReachOf(caption).Why(), "hidden");
    tab.SetVisible(true);
    tab.SetLeft(6500);  // beyond the window's right edge
    EXPECT_EQ(ReachOf(caption).Why(), "outside the window");
    window.SetVisible(false);
    EXPECT_EQ(ReachOf(entry).Why(), "hidden");
}

// A drop-down covers what lies under it only while it has rows and is open; its Visible stays
// as the code set it, and the view is told each time it comes or goes.
TEST(DropDown, AnEmptyOrClosedListCoversNothing) {
    Desktop desktop;
    Window window("Form1", desktop);
    window.Resize(6000 + desktop.FrameWidth, 6000 + desktop.FrameHeight);
    window.SetVisible(true);
    ListBox under(window, "List6");
    ListBox list(window, "List1");
    under.Move(0, 0, 3000, 3000);
    under.AddItem("甲");
    list.Move(0, 0, 3000, 3000);
    list.SetDropsDown(true);
    int toldShown = 0;
    list.Observer = [&](Control&, Property property) {
        toldShown += property == Property::Visible ? 1 : 0;
    };
    auto covers = [&] { return ControlAt(window, 100, 100) == &list; };

    EXPECT_TRUE(list.Visible());
    EXPECT_FALSE(list.Drawn());
    EXPECT_FALSE(covers());
    EXPECT_TRUE(ReachOfRow(under, 0));
    EXPECT_EQ(ReachOf(list).Why(), "hidden");

    list.AddItem("阿莫西林");
    list.AddItem("阿司匹林");
    EXPECT_TRUE(covers());
    EXPECT_EQ(ReachOfRow(under, 0).Why(), "covered by List1");
    EXPECT_EQ(toldShown, 1);  // the first row draws it; the second changes nothing

    list.CloseDropDown();  // Esc
    EXPECT_FALSE(covers());
    EXPECT_EQ(list.ListCount(), 2);
    const std::vector<Control*> ring = TabRing(window);
    EXPECT_EQ(std::count(ring.begin(), ring.end(), &list), 0);
    list.OpenDropDown();
    EXPECT_TRUE(covers());
    list.CloseDropDown();
    list.AddItem("安乃近");  // new rows open it again
    EXPECT_TRUE(covers());
    list.Clear();
    EXPECT_FALSE(covers());
    EXPECT_EQ(toldShown, 6);

    // A list that does not drop down covers its place whether it has rows or not, and Esc
    // does not close it.
    list.SetDropsDown(false);
    list.CloseDropDown();
    EXPECT_TRUE(covers());
    list.SetVisible(false);
    EXPECT_FALSE(covers());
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

// A page written starts at its top; the program scrolls it where it asks (the view is told),
// the user's scrolling is reported to the handler.
TEST(WebViewModel, EveryPageStartsAtItsTop) {
    Desktop desktop;
    Window window("Form1", desktop);
    WebView page(window, "WebBrowser1");
    std::vector<Property> told;
    page.Observer = [&](Control&, Property property) { told.push_back(property); };
    int scrolled = 0;
    page.Scrolled = [&] { ++scrolled; };
    page.UserScrolled(640);
    EXPECT_EQ(page.ScrollTop(), 640);
    EXPECT_EQ(scrolled, 1);
    EXPECT_TRUE(told.empty());  // the view told it
    page.DocumentOpen();
    page.DocumentWrite("<P>新的页面</P>");
    EXPECT_EQ(page.ScrollTop(), 0);
    page.ScrollTo(300);
    EXPECT_EQ(page.ScrollTop(), 300);
    EXPECT_EQ(told, (std::vector<Property>{Property::Html, Property::ScrollTop}));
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
