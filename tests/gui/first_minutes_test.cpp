// What a clinician meets in the first minutes, in the real main window: the suggestion list as a
// drop-down that Esc closes, the focus after a suggestion is opened, every page from its top and
// back and forward to where it was read, the entry showing what was opened, F1 over the article
// list, and the prescription check by keyboard. With ZEMORIX_SCREENSHOT_DIR set, the window is
// saved there as dropdown-closed.png.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>

#include "desktop/row_list.h"
#include "modal_dialog.h"
#include "prescription/form4.h"
#include "screen_check.h"
#include "session_fixture.h"

namespace zemorix::desktop {
namespace {

class FirstMinutesTest : public SessionTest {
  protected:
    void SetUp() override { StartSession(); }

    QLineEdit& Entry() { return WidgetOf<QLineEdit>(Form().Text1); }
    RowList& Suggestions() { return WidgetOf<RowList>(Form().List1); }
    // The user clicks into the search entry and types `text` there (ASCII, as keys).
    void TypeKeys(const QString& text) {
        QTest::mouseClick(&Entry(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Entry().hasFocus(); }, kPatienceMs));
        Entry().selectAll();
        QTest::keyClick(&Entry(), Qt::Key_Delete);
        QTest::keyClicks(&Entry(), text);
    }
    // Chinese text committed into the search entry, as an input method commits it.
    void TypeText(const QString& text) {
        Entry().setFocus();
        Entry().selectAll();
        QTest::keyClick(&Entry(), Qt::Key_Delete);
        Commit(&Entry(), text);
    }
    void Search(const QString& text) {
        TypeText(text);
        QTest::keyClick(&Entry(), Qt::Key_Return);
    }
    void ExpectScreenHoldsTheModel(const std::string& step) {
        QTest::qWait(30);
        const QStringList unseen = UnseenControls(View());
        EXPECT_TRUE(unseen.isEmpty()) << step << ":\n  " << unseen.join("\n  ").toStdString();
    }
    int ScrollY() { return PageValue("window.scrollY").toInt(); }
    // The user clicks row `row` of a list of the main window.
    void ClickRow(const forms::Control& list, int row) {
        auto& widget = WidgetOf<RowList>(list);
        widget.ScrollToRow(row);
        QTest::mouseClick(widget.viewport(), Qt::LeftButton, {},
                          widget.visualRowRect(row).center());
    }
    // Scrolls the page down by a few screenfuls, as PageDown does; returns where it stands.
    int ScrollDown() {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return PageValue("document.documentElement.scrollHeight > innerHeight * 2")
                    .toBool();
            },
            kPatienceMs))
            << "the page is too short to scroll";
        Page().ScrollPages(2);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ScrollY() > 0; }, kPatienceMs));
        // The view tells the model where the page stands.
        const int y = ScrollY();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return Form().WebBrowser1.ScrollTop() == y; }, kPatienceMs));
        return y;
    }
};

// An empty list covers nothing, at the start and in a module; suggestions lie over the module,
// and Esc gives back what lay under them with every choice kept.
TEST_F(FirstMinutesTest, TheSuggestionListIsADropDownThatEscCloses) {
    EXPECT_FALSE(Suggestions().isVisible()) << "an empty box at the start";
    ExpectScreenHoldsTheModel("start");

    Press(Qt::Key_2, Qt::AltModifier);  // the drug module
    auto& drugs = WidgetOf<RowList>(Form().List6);
    ClickRow(Form().List6, 1);
    QTest::mouseClick(View().WidgetOf(Form().Picture6), Qt::LeftButton);
    ASSERT_EQ(Form().Picture6.BackColor(), shell::kHoverBlue);
    TypeKeys(QStringLiteral("qqq"));
    EXPECT_EQ(Form().List1.ListCount(), 0);
    EXPECT_FALSE(Suggestions().isVisible()) << "an empty list over the module";
    EXPECT_TRUE(drugs.isVisible());
    ExpectScreenHoldsTheModel("a text that matches nothing");

    TypeKeys(QStringLiteral("a"));
    ASSERT_GT(Form().List1.ListCount(), 0);
    EXPECT_TRUE(Suggestions().isVisible());
    QTest::keyClick(&Entry(), Qt::Key_Escape);
    EXPECT_FALSE(Suggestions().isVisible());
    ExpectScreenHoldsTheModel("closed by Esc");
    EXPECT_EQ(Form().Combo1.ListIndex(), 0);
    EXPECT_EQ(drugs.currentRow(), 1);
    EXPECT_EQ(Form().Picture6.BackColor(), shell::kHoverBlue);
    EXPECT_EQ(Entry().text(), QStringLiteral("a"));
    Screenshot("dropdown-closed.png");

    // Down opens it again on its first row, and Esc in the list closes it, the entry focused.
    QTest::keyClick(&Entry(), Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Suggestions().hasFocus(); }, kPatienceMs));
    EXPECT_TRUE(Suggestions().isVisible());
    QTest::keyClick(&Suggestions(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Entry().hasFocus(); }, kPatienceMs));
    EXPECT_FALSE(Suggestions().isVisible());
    ExpectScreenHoldsTheModel("closed from the list");
}

// After a suggestion is opened by the keyboard the focus is in the entry, never on a navigation
// label: a second Enter searches again and the result stays.
TEST_F(FirstMinutesTest, OpeningASuggestionLeavesTheFocusInTheEntry) {
    TypeKeys(QStringLiteral("a"));
    QTest::keyClick(&Entry(), Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Suggestions().hasFocus(); }, kPatienceMs));
    QTest::keyClick(&Suggestions(), Qt::Key_Down);
    const std::string chosen = Form().List1.Text();
    QTest::keyClick(&Suggestions(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Entry().hasFocus(); }, kPatienceMs))
        << "the focus is on " << QApplication::focusWidget()->metaObject()->className();
    EXPECT_EQ(Entry().text(), Q(chosen));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Form().Text12.Text(), "0");
    EXPECT_EQ(Entry().text(), Q(chosen));
    EXPECT_TRUE(WidgetOf<RowList>(Form().List2).isVisible() ||
                WidgetOf<RowList>(Form().List3).isVisible());
}

// A page opened anew starts at its first line, whatever the last one was scrolled to; back and
// forward bring each page back where it was read (as the engine shows it).
TEST_F(FirstMinutesTest, EveryNewPageStartsAtItsTopAndBackReturnsWhereItWasRead) {
    Press(Qt::Key_1, Qt::AltModifier);  // the disease module, its first disease in full
    ASSERT_TRUE(PageShows(Q(Form().List6.Text())));
    const int first = ScrollDown();

    ClickRow(Form().List6, 1);
    ASSERT_EQ(Form().List6.ListIndex(), 1);
    ASSERT_TRUE(PageShows(Q(Form().List6.Text())));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScrollY() == 0; }, kPatienceMs))
        << "the new page opened at " << ScrollY();
    Page().ScrollPages(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ScrollY() > 0; }, kPatienceMs));
    const int second = ScrollY();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Form().WebBrowser1.ScrollTop() == second; }, kPatienceMs));

    Press(Qt::Key_Left, Qt::AltModifier);
    ASSERT_EQ(Form().List6.ListIndex(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScrollY() == first; }, kPatienceMs))
        << ScrollY() << " instead of " << first;
    Press(Qt::Key_Right, Qt::AltModifier);
    ASSERT_EQ(Form().List6.ListIndex(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScrollY() == second; }, kPatienceMs))
        << ScrollY() << " instead of " << second;

    // The same in a secondary window: its page starts at its top at every search.
    EXPECT_TRUE(WithModalDialog(
        [&] { Press(Qt::Key_R, Qt::ControlModifier); },
        [&](WindowView& dialog) {
            auto& form4 = dynamic_cast<prescription::Form4&>(dialog.Window());
            WebPageView& page = *dialog.WebBrowser();
            auto scrollY = [&] {
                return Evaluate(page, "window.scrollY").value_or(QVariant()).toInt();
            };
            for (const char* drug : {"华法林钠片", "阿司匹林肠溶片", "地高辛片", "盐酸胺碘酮片"}) {
                form4.Text2.SetText(drug);
                form4.Search();
            }
            ASSERT_TRUE(PageShowsIn(page, QStringLiteral("盐酸胺碘酮片")));
            page.ScrollPages(1);
            if (!QTest::qWaitFor([&] { return scrollY() > 0; }, kPatienceMs)) {
                GTEST_SKIP() << "the check fits its page area";
            }
            form4.List2.SetListIndex(0);
            QTest::mouseClick(dialog.WidgetOf(form4.Picture4), Qt::LeftButton);  // 移除
            EXPECT_TRUE(QTest::qWaitFor([&] { return scrollY() == 0; }, kPatienceMs));
        },
        kPatienceMs));
}

// Back shows the text that was opened in the entry, and from a view that is no step (the
// article list) it goes to the last step.
TEST_F(FirstMinutesTest, BackShowsWhatWasOpenedAndStepsOnlyWhatWasOpened) {
    TypeKeys(QStringLiteral("amx"));
    const auto opened = Suggestions().RowsWithText(QStringLiteral("阿莫西林胶囊(安莫欣)"));
    ASSERT_FALSE(opened.empty());
    QTest::keyClick(&Entry(), Qt::Key_Down);
    for (int row = 0; row < opened.front(); ++row) {
        QTest::keyClick(&Suggestions(), Qt::Key_Down);
    }
    QTest::keyClick(&Suggestions(), Qt::Key_Return);
    ASSERT_EQ(Form().Text10.Text(), "阿莫西林胶囊");
    Search(QStringLiteral("头痛"));
    Press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Entry().text(), QStringLiteral("阿莫西林胶囊(安莫欣)"));
    EXPECT_EQ(Form().Text10.Text(), "阿莫西林胶囊");

    Search(QStringLiteral("感冒"));
    Search(QStringLiteral("头痛"));
    Press(Qt::Key_4, Qt::AltModifier);  // the articles: no step
    ASSERT_EQ(Form().Text12.Text(), "4");
    Press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Form().Text12.Text(), "0");
    EXPECT_EQ(Entry().text(), QStringLiteral("头痛"));
    EXPECT_EQ(Form().Text10.Text(), "头痛");
    Press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Entry().text(), QStringLiteral("感冒"));
}

// F1 in the information module: the list of keys shows over the article list, in a window of
// its own named for it, and closing it gives the article list back as it was.
TEST_F(FirstMinutesTest, TheKeyListShowsOverTheArticleListAndGivesItBack) {
    Press(Qt::Key_4, Qt::AltModifier);
    ASSERT_GT(Form().List1.ListCount(), 0);
    const int articles = Suggestions().count();
    ASSERT_TRUE(Suggestions().isVisible());
    EXPECT_TRUE(WithModalDialog(
        [&] { Press(Qt::Key_F1); },
        [&](WindowView& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("快捷键一览"));
            EXPECT_TRUE(PageShowsIn(*dialog.WebBrowser(), QStringLiteral("Ctrl+Shift+S")));
            // Over the main window and its list: the dialog is what the user sees there.
            EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
            Press(Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kPatienceMs));
        },
        kPatienceMs));
    EXPECT_TRUE(Suggestions().isVisible());
    EXPECT_EQ(Suggestions().count(), articles);
    ExpectScreenHoldsTheModel("the article list after the key list");
    // A text that matches no article empties the list, and an empty entry lists them all again.
    TypeKeys(QStringLiteral("qqq"));
    TypeKeys(QString());
    EXPECT_TRUE(Suggestions().isVisible());
    EXPECT_EQ(Suggestions().count(), articles);
}

// The prescription check by keyboard: initials find the drug and Enter adds the drug, never the
// letters; Down reaches the suggestions; the pair shows the bleeding risk the compatibility
// window shows; a text that names no drug is not added and the window says so.
TEST_F(FirstMinutesTest, ThePrescriptionCheckTakesTheDrugNotTheLetters) {
    EXPECT_TRUE(WithModalDialog(
        [&] { Press(Qt::Key_R, Qt::ControlModifier); },
        [&](WindowView& dialog) {
            auto& form4 = dynamic_cast<prescription::Form4&>(dialog.Window());
            auto& entry = *qobject_cast<QLineEdit*>(dialog.WidgetOf(form4.Text2));
            auto& suggestions = *qobject_cast<RowList*>(dialog.WidgetOf(form4.List1));
            auto& list = *qobject_cast<RowList*>(dialog.WidgetOf(form4.List2));
            ASSERT_TRUE(QTest::qWaitFor([&] { return entry.hasFocus(); }, kPatienceMs));
            QTest::keyClicks(&entry, QStringLiteral("hfl"));
            ASSERT_EQ(suggestions.count(), 1);
            QTest::keyClick(&entry, Qt::Key_Return);
            ASSERT_EQ(list.count(), 1);
            EXPECT_EQ(list.itemText(0), QStringLiteral("华法林钠片"));

            QTest::keyClicks(&entry, QStringLiteral("asp"));
            QTest::keyClick(&entry, Qt::Key_Down);
            EXPECT_TRUE(QTest::qWaitFor([&] { return suggestions.hasFocus(); }, kPatienceMs));
            EXPECT_EQ(suggestions.currentRow(), 0);
            QTest::keyClick(&suggestions, Qt::Key_Return);
            ASSERT_EQ(list.count(), 2);
            EXPECT_TRUE(list.itemText(1).startsWith(QStringLiteral("阿司匹林")));
            EXPECT_TRUE(PageShowsIn(*dialog.WebBrowser(), QStringLiteral("出血")));
            EXPECT_FALSE(PageTextOf(*dialog.WebBrowser()).contains(QStringLiteral("无此两药")));

            entry.setFocus();
            QTest::keyClicks(&entry, QStringLiteral("zzz"));
            QTest::keyClick(&entry, Qt::Key_Return);
            EXPECT_EQ(list.count(), 2);
            const auto* note = qobject_cast<QLabel*>(dialog.WidgetOf(form4.Label5));
            ASSERT_NE(note, nullptr);
            EXPECT_TRUE(note->isVisible());
            EXPECT_EQ(note->text(), QStringLiteral("未找到该药品，请从列表中选择"));
        },
        kPatienceMs));
}

// The window's first frame comes before the engine starts; a search typed into that frame is
// not lost: its page shows once the blank page has loaded.
class EngineAfterFirstFrameTest : public SessionTest {
  protected:
    // Runs `step` once, in the turn of the event loop after `widget`'s first paint.
    class AfterFirstPaint : public QObject {
      public:
        AfterFirstPaint(QWidget& widget, std::function<void()> step) : step_(std::move(step)) {
            widget.installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint && step_) {
                QTimer::singleShot(0, this, std::exchange(step_, {}));
                watched->removeEventFilter(this);
            }
            return false;
        }

      private:
        std::function<void()> step_;
    };
};

TEST_F(EngineAfterFirstFrameTest, TheFirstFrameTakesASearchBeforeTheEngineStarts) {
    WebPageView::WaitWithTheEngineForTheFirstFrame();
    StartHidden();
    ASSERT_FALSE(Page().EngineStarted());
    auto& entry = WidgetOf<QLineEdit>(Form().Text1);
    std::optional<bool> engineWhenTyped;
    AfterFirstPaint typing(Page(), [&] {
        engineWhenTyped = Page().EngineStarted();
        entry.setFocus();
        Commit(&entry, QStringLiteral("头痛"));
        QTest::keyClick(&entry, Qt::Key_Return);
    });
    session_->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engineWhenTyped.has_value(); }, kPatienceMs));
    EXPECT_FALSE(*engineWhenTyped);
    EXPECT_EQ(Form().Text10.Text(), "头痛");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Page().BlankLoaded(); }, kPatienceMs));
    EXPECT_TRUE(Page().EngineStarted());
    EXPECT_TRUE(PageShowsIn(Page(), QStringLiteral("头痛")));
    // Only the next view made waits.
    WebPageView later(ProgramFolder());
    EXPECT_TRUE(later.EngineStarted());
}

}  // namespace
}  // namespace zemorix::desktop
