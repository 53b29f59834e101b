#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "prescription/interaction_check.h"
#include "test_databases.h"

namespace zemorix::shell {
namespace {

class Windows : public ::testing::Test {
  protected:
    testing::LoadedForm loaded{testing::FixtureDatabases("windows")};
    Form1& f = *loaded.form;
    compat::Form2& form2 = loaded.program->Form2();
    special::Form3& form3 = loaded.program->Form3();
};

// Every geometry and visibility of a window's controls.
using Snapshot = std::map<std::string, std::tuple<int, int, int, int, bool>>;
Snapshot Take(const forms::Window& window) {
    Snapshot shot;
    for (const forms::Control* c : window.Controls()) {
        shot[c->Name()] = {c->Left(), c->Top(), c->Width(), c->Height(), c->Visible()};
    }
    return shot;
}

TEST_F(Windows, MinimizingMovesNoControlAndRestoringLaysOutAgain) {
    f.Label1.Click();  // a module, with its panel
    f.UserResize(14000, 10000);
    const Snapshot before = Take(f);
    f.SetState(forms::WindowState::Minimized);
    EXPECT_EQ(Take(f), before);
    f.SetState(forms::WindowState::Normal);
    EXPECT_EQ(Take(f), before);
}

// A window far below the smallest user size (set by code): lengths that come out negative
// are skipped one by one, and every other statement of the layout still runs.
TEST_F(Windows, LayoutSkipsOnlyTheLengthsThatComeOutNegative) {
    const int list1Height = f.List1.Height();
    const int webHeight = f.WebBrowser1.Height();
    f.Resize(1500, 1000);  // inner 1380 x 550
    EXPECT_EQ(f.Picture1.Width(), 1380);
    EXPECT_EQ(f.Picture2.Top(), 550 - 375);
    EXPECT_EQ(f.Picture3.Left(), 1380 - 735 - 120);
    EXPECT_EQ(f.Text1.Width(), 1380 - 735 - 360);
    EXPECT_EQ(f.List1.Width(), 1380 - 240);
    EXPECT_EQ(f.List1.Height(), list1Height);                     // 550 - 1440 - 455 < 0
    EXPECT_EQ(f.WebBrowser1.Height(), webHeight);                 // 550 - 4680 - 475 < 0
    EXPECT_EQ(f.Label17.Left(), 1380 - f.Label17.Width() - 150);  // negative, and kept
    EXPECT_EQ(f.Check1.Left(), 1380 - 1575 - 120);
    EXPECT_EQ(f.Text11.Width(), f.Text1.Width());
    EXPECT_EQ(f.Picture8.Left(), f.WebBrowser1.Width() + 120 - f.Picture8.Width());
}

// The switch is hidden first and then unticked, which raises its click (the panel's own
// re-layout) inside the resize, once.
TEST_F(Windows, NarrowingTheSearchViewUnticksTheSwitchInsideTheResize) {
    f.UserResize(13000, 9000);
    f.Check1.UserClick();
    std::vector<std::string> clicks;
    f.Check1.Click = [&] {
        clicks.push_back(std::string(f.Check1.Visible() ? "shown" : "hidden") + " " +
                         std::to_string(f.Check1.Value()) + " " + std::to_string(f.Width()));
    };
    f.UserResize(12135, 9000);
    f.UserResize(12134, 9000);
    f.UserResize(12000, 9000);
    EXPECT_EQ(clicks, (std::vector<std::string>{"hidden 0 12134"}));
}

TEST_F(Windows, OnlyALeftPressOnABannerDragsItsWindow) {
    struct Case {
        forms::Control* control;
        forms::MouseButton button;
        bool drags;
    };
    std::map<const forms::Window*, int> drags;
    for (forms::Window* window :
         {static_cast<forms::Window*>(&f), static_cast<forms::Window*>(&form2),
          static_cast<forms::Window*>(&form3)}) {
        window->DragObserver = [&drags, window] { ++drags[window]; };
    }
    const Case cases[] = {
        {&f.Picture1, forms::MouseButton::Left, true},
        {&f.Image1, forms::MouseButton::Left, true},
        {&f.Picture1, forms::MouseButton::Right, false},
        {&f.Image1, forms::MouseButton::Middle, false},
        {&f.Label1, forms::MouseButton::Left, false},
        {&f.Label5, forms::MouseButton::Left, false},
        {&form2.Picture1, forms::MouseButton::Left, true},
        {&form2.Image1, forms::MouseButton::Left, true},
        {&form2.Image1, forms::MouseButton::Right, false},
        {&form2.Label1, forms::MouseButton::Left, false},
        {&form3.Image1, forms::MouseButton::Left, true},
        {&form3.Picture1, forms::MouseButton::Right, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->Owner().Name() + "." + c.control->Name());
        drags.clear();
        if (c.control->MouseDown) {
            c.control->MouseDown(c.button);
        }
        EXPECT_EQ(drags[&c.control->Owner()], c.drags ? 1 : 0);
    }
}

// Our own clipboard data goes over any window's background; another program's never does.
TEST_F(Windows, TheBackgroundEmptiesOnlyOurOwnClipboardData) {
    for (forms::Window* window :
         {static_cast<forms::Window*>(&f), static_cast<forms::Window*>(&form2),
          static_cast<forms::Window*>(&form3)}) {
        SCOPED_TRACE(window->Name());
        loaded.clipboard.SetFromThisProgram("本程序复制的文字");
        window->MouseMove();
        EXPECT_EQ(loaded.clipboard.Text(), "");
        loaded.clipboard.SetFromOtherProgram("别的程序的文字");
        window->MouseMove();
        EXPECT_EQ(loaded.clipboard.Text(), "别的程序的文字");
    }
}

TEST_F(Windows, PagesRefuseTheirContextMenuOnceLoaded) {
    EXPECT_EQ(form2.M_Dom, nullptr);  // no document before the window has loaded
    f.Label5.Click();
    EXPECT_EQ(form2.M_Dom, &form2.WebBrowser1);
    EXPECT_FALSE(form2.WebBrowser1.AllowsContextMenu());
    loaded.windows.CloseFront();
    f.Label6.Click();
    EXPECT_EQ(form3.M_Dom, &form3.WebBrowser1);
    EXPECT_FALSE(form3.WebBrowser1.AllowsContextMenu());
    EXPECT_EQ(f.M_Dom, &f.WebBrowser1);
    EXPECT_FALSE(f.WebBrowser1.AllowsContextMenu());
}

// The names of a prescription are the user's: written into its check as text, markup in one
// never takes effect (a style element would hide the whole check, a bleeding risk with it).
TEST_F(Windows, ThePrescriptionCheckWritesListedNamesAsText) {
    prescription::InteractionCheck check(f);
    const std::string page = check.Page({"<style>*{display:none}</style>", "a&b \"c\""});
    EXPECT_EQ(page.find('<' + std::string("style")), std::string::npos) << page;
    EXPECT_NE(page.find("“&lt;style&gt;*{display:none}&lt;/style&gt;”与“a&amp;b &quot;c&quot;”"),
              std::string::npos)
        << page;
}

// An action that fails before the window in front wrote its page leaves a notice there, never
// the page before it; a page the action did write stays, and the windows behind keep theirs.
TEST_F(Windows, AFailedActionLeavesANoticeInsteadOfThePageBefore) {
    f.ShowHtmlPage(f.WebBrowser1, "<p>前一页</p>");
    loaded.program->Settle();
    const std::string mainPage = f.WebBrowser1.Html();
    f.Label5.Click();
    ASSERT_TRUE(form2.Visible());
    form2.Text2.SetText("华法林");
    form2.Picture3.UserClick();
    loaded.program->Settle();
    const std::string before = form2.WebBrowser1.Html();
    ASSERT_FALSE(before.empty());

    loaded.program->ActionFailed("数据库文件已损坏");  // nothing written in this action
    EXPECT_NE(form2.WebBrowser1.Html().find("所选的内容没有打开"), std::string::npos);
    EXPECT_NE(form2.WebBrowser1.Html().find("数据库文件已损坏"), std::string::npos);
    EXPECT_EQ(f.WebBrowser1.Html(), mainPage);

    loaded.program->Settle();
    form2.Picture3.UserClick();  // the action wrote its page, then something else failed
    const std::string written = form2.WebBrowser1.Html();
    loaded.program->ActionFailed("<b>x</b>");
    EXPECT_EQ(form2.WebBrowser1.Html(), written);

    loaded.windows.CloseFront();
    loaded.program->Settle();
    loaded.program->ActionFailed("<b>x</b>");
    EXPECT_NE(f.WebBrowser1.Html().find("&lt;b&gt;x&lt;/b&gt;"), std::string::npos);
}

// The main window's unload takes an open secondary window with it.
TEST_F(Windows, ClosingTheMainWindowClosesAnOpenSecondaryWindow) {
    f.Label6.Click();
    ASSERT_TRUE(form3.Visible());
    f.Unload();
    EXPECT_FALSE(form3.Visible());
    EXPECT_FALSE(form2.Visible());
    EXPECT_FALSE(f.Visible());
}

// Until it closes, the rest of the handler that opened the window has not run.
TEST_F(Windows, TheOpeningLinkIsResetOnlyAfterTheWindowCloses) {
    f.Label5.MouseMove();
    f.Label5.Click();
    EXPECT_EQ(f.Label5.ForeColor(), kLinkHoverColor);
    loaded.windows.CloseFront();
    EXPECT_EQ(f.Label5.ForeColor(), kLinkColor);
    EXPECT_TRUE(f.Label5.FontUnderline());
    EXPECT_EQ(f.Focus(), &f.Text1);
}

}  // namespace
}  // namespace zemorix::shell
