// The main window from the keyboard alone: the navigation entries by their keys and by Tab,
// the Tab ring, paging and finding in the page while the page keeps away from the focus, the
// commands that never reach the model's key handlers. With ZEMORIX_SCREENSHOT_DIR set, the
// window is saved there as keyboard-module.png and find-in-page.png.
#define QTEST_QPA_MOUSE_HANDLING
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <vector>

#include "desktop/find_bar.h"
#include "desktop/row_list.h"
#include "modal_dialog.h"
#include "session_fixture.h"

namespace zemorix::desktop {
namespace {

class KeyboardWindowTest : public SessionTest {
  protected:
    void SetUp() override { StartSession(); }

    // Presses Tab until `widget` has the focus; false when the ring comes round without it.
    bool TabTo(const QWidget& widget) {
        for (size_t i = 0; i <= View().TabStops().size(); ++i) {
            if (QApplication::focusWidget() == &widget) {
                return true;
            }
            Press(Qt::Key_Tab);
        }
        return QApplication::focusWidget() == &widget;
    }
    int ScrollY() { return PageValue("window.scrollY").toInt(); }
};

TEST_F(KeyboardWindowTest, EveryModuleOpensFromTheKeyboardAloneAndPageDownScrollsThePage) {
    // The navigation entries name their keys, left to right as they stand.
    struct Entry {
        forms::Label& label;
        const char* key;
    };
    const Entry entries[] = {{Form().Label1, "Alt+1"}, {Form().Label3, "Alt+2"},
                             {Form().Label7, "Alt+3"}, {Form().Label4, "Alt+4"},
                             {Form().Label5, "Alt+5"}, {Form().Label6, "Alt+6"}};
    for (const Entry& entry : entries) {
        EXPECT_EQ(WidgetOf(entry.label).toolTip(),
                  Q(entry.label.ToolTipText()) + "（" + entry.key + "）");
    }

    // Diseases: Alt+1, then Tab to the list and Down to the next disease.
    Press(Qt::Key_1, Qt::AltModifier);
    ASSERT_EQ(Form().Text12.Text(), "1");
    auto& diseases = WidgetOf<RowList>(Form().List6);
    ASSERT_TRUE(TabTo(diseases));
    Press(Qt::Key_Down);
    EXPECT_EQ(Form().List6.ListIndex(), 1);
    ASSERT_TRUE(PageShows(Q(Form().List6.Text())));
    Screenshot("keyboard-module.png");

    // The disease's whole page is longer than the page area.
    ASSERT_TRUE(PageShows(QStringLiteral("【")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return PageValue("document.documentElement.scrollHeight > innerHeight").toBool(); },
        kPatienceMs))
        << "the page is too short to scroll";

    // From the search entry, PageDown scrolls the page and PageUp back; the focus stays.
    Press(Qt::Key_L, Qt::ControlModifier);
    auto& entry = WidgetOf<QLineEdit>(Form().Text1);
    ASSERT_TRUE(entry.hasFocus());
    Press(Qt::Key_PageDown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScrollY() > 0; }, kPatienceMs));
    const int down = ScrollY();
    Press(Qt::Key_PageUp);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScrollY() < down; }, kPatienceMs));
    EXPECT_TRUE(entry.hasFocus());
    EXPECT_EQ(Form().Focus(), &Form().Text1);

    // Drugs, symptoms and articles by their keys.
    for (auto [key, module] : {std::pair{Qt::Key_2, "2"}, {Qt::Key_3, "3"}, {Qt::Key_4, "4"}}) {
        Press(key, Qt::AltModifier);
        EXPECT_EQ(Form().Text12.Text(), module);
    }

    // The two windows: open by their keys, searched from the keyboard, closed with Escape.
    EXPECT_TRUE(WithModalDialog(
        [&] { Press(Qt::Key_5, Qt::AltModifier); },
        [&](WindowView& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("药物配伍禁忌查询"));
            Commit(QApplication::focusWidget(), QStringLiteral("华法林"));
            Press(Qt::Key_Tab);
            Commit(QApplication::focusWidget(), QStringLiteral("阿司匹林"));
            // On to the search button, and Enter.
            for (int i = 0; i < 10 && QApplication::focusWidget() !=
                                          dialog.WidgetOf(*dialog.Window().Find("Picture3"));
                 ++i) {
                Press(Qt::Key_Tab);
            }
            Press(Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    const auto text = Evaluate(*dialog.WebBrowser(), "document.body.innerText");
                    return text && text->toString().contains(QStringLiteral("相互作用"));
                },
                kPatienceMs));
            Press(Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kPatienceMs));
        },
        kPatienceMs));
    // The main window is back in front, with its focus, before the next key.
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, kPatienceMs));
    EXPECT_TRUE(WithModalDialog(
        [&] { Press(Qt::Key_6, Qt::AltModifier); },
        [&](WindowView& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("儿童、孕妇、老人用药禁忌查询"));
            Press(Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kPatienceMs));
        },
        kPatienceMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form().Focus() == &Form().Text1; }, kPatienceMs));
}

TEST_F(KeyboardWindowTest, TabVisitsWhatShowsInScreenOrderAndComesRound) {
    auto& entry = WidgetOf<QLineEdit>(Form().Text1);
    const std::vector<QWidget*> ring = View().TabStops();
    const std::vector<QWidget*> expectedStart = {&WidgetOf(Form().Label1),
                                                 &WidgetOf(Form().Label3),
                                                 &WidgetOf(Form().Label7),
                                                 &WidgetOf(Form().Label4),
                                                 &WidgetOf(Form().Label5),
                                                 &WidgetOf(Form().Label6),
                                                 &entry,
                                                 &WidgetOf(Form().Picture3)};
    ASSERT_GE(ring.size(), expectedStart.size());
    EXPECT_EQ(std::vector<QWidget*>(ring.begin(), ring.begin() + 8), expectedStart);
    for (QWidget* stop : ring) {
        EXPECT_TRUE(stop->isVisible());
        EXPECT_EQ(qobject_cast<WebPageView*>(stop), nullptr);
    }

    // Tab goes round the ring back to the entry; Shift+Tab the other way.
    ASSERT_TRUE(entry.hasFocus());
    for (size_t i = 0; i < ring.size(); ++i) {
        Press(Qt::Key_Tab);
    }
    EXPECT_TRUE(entry.hasFocus());
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &WidgetOf(Form().Label6));
    EXPECT_EQ(Form().Focus(), &Form().Label6);

    // After a search the result list shows; the view-all toggle lays the page over it, and
    // Tab leaves it out then.
    entry.setFocus();
    Commit(&entry, QStringLiteral("原发性高血压"));
    Press(Qt::Key_Return);
    auto& results = WidgetOf<RowList>(Form().List2);
    ASSERT_TRUE(results.isVisible());
    const auto contains = [](const std::vector<QWidget*>& stops, const QWidget* widget) {
        return std::find(stops.begin(), stops.end(), widget) != stops.end();
    };
    EXPECT_TRUE(contains(View().TabStops(), &results));
    // The view-all toggle is a button to the keyboard: Tab to it, Enter.
    QWidget& toggle = WidgetOf(Form().Picture8);
    for (size_t i = 0; i < ring.size() + 4 && !toggle.hasFocus(); ++i) {
        Press(Qt::Key_Tab);
    }
    ASSERT_TRUE(toggle.hasFocus());
    Press(Qt::Key_Return);
    ASSERT_EQ(WidgetOf<QLabel>(Form().Label16).text(), QStringLiteral("返回查看"));
    ASSERT_TRUE(results.isVisible());
    EXPECT_FALSE(contains(View().TabStops(), &results));
}

TEST_F(KeyboardWindowTest, FindBarFindsInThePageAndHandsTheFocusBack) {
    Press(Qt::Key_1, Qt::AltModifier);
    ASSERT_TRUE(PageShows(Q(Form().List6.Text())));
    Form().ShowHtmlPage(Form().WebBrowser1,
                        "<P>肺结核是一种慢性传染病。</P><P>肺结核的治疗。</P>"
                        "<P>结核菌素试验。</P>");
    ASSERT_TRUE(PageShows(QStringLiteral("结核菌素试验")));
    auto& entry = WidgetOf<QLineEdit>(Form().Text1);
    entry.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form().Focus() == &Form().Text1; }, kPatienceMs));

    Press(Qt::Key_F, Qt::ControlModifier);
    FindBar& bar = *View().Keyboard().Bar();
    ASSERT_TRUE(bar.isVisible());
    ASSERT_TRUE(bar.Line().hasFocus());
    // The bar lies over the bottom of the page, inside it.
    const QRect page(WidgetOf(Form().WebBrowser1).mapTo(&View(), QPoint()),
                     WidgetOf(Form().WebBrowser1).size());
    EXPECT_TRUE(page.contains(bar.geometry()));

    Commit(&bar.Line(), QStringLiteral("结核"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.ResultText() == "1/3"; }, kPatienceMs))
        << bar.ResultText().toStdString();
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* result;
    };
    for (const Step& step : {Step{Qt::Key_Return, {}, "2/3"}, Step{Qt::Key_F3, {}, "3/3"},
                             Step{Qt::Key_Return, Qt::ShiftModifier, "2/3"}}) {
        Press(step.key, step.modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar.ResultText() == step.result; }, kPatienceMs))
            << step.result << " " << bar.ResultText().toStdString();
    }
    Screenshot("find-in-page.png");
    // What is typed in the bar is the view's: the model's entry and focus are as they were.
    EXPECT_EQ(Form().Text1.Text(), "");
    EXPECT_EQ(Form().Focus(), &Form().Text1);

    Press(Qt::Key_Escape);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return entry.hasFocus(); }, kPatienceMs));
    EXPECT_TRUE(View().isVisible());
}

// The search button that a click into the page focused (the page never keeps the focus) is no
// button to the keyboard: Enter does not search again and Space scrolls the page. Focused by
// Tab, Enter clicks it.
TEST_F(KeyboardWindowTest, ButtonsClickFromTheKeyboardOnlyWhenTheKeyboardFocusedThem) {
    std::string page;
    for (int i = 0; i < 80; ++i) {
        page += "<P>第" + std::to_string(i) + "段</P>";
    }
    Form().ShowHtmlPage(Form().WebBrowser1, page);
    ASSERT_TRUE(PageShows(QStringLiteral("第79段")));
    int clicks = 0;
    Form().Picture3.Click = [&, modelHandler = Form().Picture3.Click] {
        ++clicks;
        modelHandler();
    };
    QWidget& button = WidgetOf(Form().Picture3);

    ASSERT_TRUE(QTest::qWaitFor([&] { return Page().focusProxy() != nullptr; }, kPatienceMs));
    Page().focusProxy()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button.hasFocus(); }, kPatienceMs));
    Press(Qt::Key_Return);
    Press(Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScrollY() > 0; }, kPatienceMs));
    EXPECT_EQ(clicks, 0);

    Press(Qt::Key_Tab);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(button.hasFocus());
    Press(Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

// A command's key never becomes a KeyDown or KeyPress of the model, nor typing in the entry,
// even where the entry has a use of its own for it (Ctrl+K deletes to the end of the line).
// The modifier keys themselves reach the model as the window system reports them (KeyDown 16,
// 17, 18).
TEST_F(KeyboardWindowTest, CommandsNeverReachTheModelsKeyHandlers) {
    auto& entry = WidgetOf<QLineEdit>(Form().Text1);
    QTest::mouseClick(&entry, Qt::LeftButton);
    QTest::keyClicks(&entry, "abc");
    std::vector<int> keys;
    const auto record = [&keys](int& code) {
        if (code < 16 || code > 18) {
            keys.push_back(code);
        }
    };
    Form().Text1.KeyDown = record;
    Form().Text1.KeyPress = record;

    struct Command {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Command& command :
         {Command{Qt::Key_Equal, Qt::ControlModifier}, Command{Qt::Key_Minus, Qt::ControlModifier},
          Command{Qt::Key_0, Qt::ControlModifier}, Command{Qt::Key_F3, Qt::NoModifier},
          Command{Qt::Key_F, Qt::ControlModifier}, Command{Qt::Key_L, Qt::ControlModifier},
          Command{Qt::Key_K, Qt::ControlModifier}}) {
        entry.setCursorPosition(0);
        Press(command.key, command.modifiers);
        if (View().Keyboard().Bar() != nullptr && View().Keyboard().Bar()->isVisible()) {
            Press(Qt::Key_Escape);
        }
        EXPECT_TRUE(keys.empty()) << command.key;
        EXPECT_EQ(Form().Text1.Text(), "abc") << command.key;
        EXPECT_TRUE(QTest::qWaitFor([&] { return entry.hasFocus(); }, kPatienceMs));
    }
    // Ctrl+L and Ctrl+K leave the text selected, ready to be typed over.
    EXPECT_EQ(entry.selectedText(), "abc");
}

}  // namespace
}  // namespace zemorix::desktop
