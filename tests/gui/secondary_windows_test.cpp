// The two look-up windows of the real program, opened from the banner with the mouse: each is
// a modal dialog of its own whose search writes its page into its own web engine.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWebEnginePage>
#include <memory>
#include <optional>
#include <string>

#include "compat/form2.h"
#include "desktop/desktop_session.h"
#include "desktop/web_page_view.h"
#include "modal_dialog.h"
#include "session_fixture.h"
#include "special/form3.h"

namespace zemorix::desktop {
namespace {

class SecondaryWindowsTest : public SessionTest {
  protected:
    void SetUp() override { StartSession(); }

    // Clicks the navigation label and runs `whileOpen` on the window it opens.
    void Open(forms::Label& label, const std::function<void(WindowView&)>& whileOpen) {
        EXPECT_TRUE(WithModalDialog(
            [&] { QTest::mouseClick(session_->View().WidgetOf(label), Qt::LeftButton); }, whileOpen,
            kPatienceMs))
            << "no window opened";
        // The label is back in the link colour, and the main window has the focus again.
        EXPECT_EQ(label.ForeColor(), forms::kSysHighlightText);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Form().Focus() == &Form().Text1; }, kPatienceMs));
    }
};

TEST_F(SecondaryWindowsTest, CompatibilityWindowSearchesAPair) {
    Open(Form().Label5, [&](WindowView& dialog) {
        auto& form2 = dynamic_cast<compat::Form2&>(dialog.Window());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("药物配伍禁忌查询"));
        EXPECT_EQ(dialog.size(), QSize(Pixels(form2.ScaleWidth()), Pixels(form2.ScaleHeight())));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form2.Focus() == &form2.Text2; }, kPatienceMs));

        Commit(dialog.WidgetOf(form2.Text2), "华法林");
        Commit(dialog.WidgetOf(form2.Text3), "阿司匹林");
        EXPECT_EQ(form2.Text3.Text(), "阿司匹林");
        QTest::mouseClick(dialog.WidgetOf(form2.Label11), Qt::LeftButton);
        EXPECT_TRUE(PageShowsIn(*dialog.WebBrowser(), "【“华法林钠”与“阿司匹林”的相互作用】"));
        EXPECT_TRUE(PageShowsIn(*dialog.WebBrowser(), "阿司匹林抑制血小板功能"));
        // The main window's page is another one, untouched.
        EXPECT_NE(dialog.WebBrowser(), session_->View().WebBrowser());
        EXPECT_EQ(Form().WebBrowser1.Html(), "");
        SaveScreenshot(dialog, "compat-window.png");
    });
}

TEST_F(SecondaryWindowsTest, SpecialPopulationWindowTakesThePopulationFromItsComboBox) {
    Open(Form().Label6, [&](WindowView& dialog) {
        auto& form3 = dynamic_cast<special::Form3&>(dialog.Window());
        auto* combo = qobject_cast<QComboBox*>(dialog.WidgetOf(form3.Combo1));
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->isEditable());
        EXPECT_EQ(combo->currentText(), QStringLiteral("儿童用药"));

        Commit(dialog.WidgetOf(form3.Text1), "阿莫西林");
        // Two rows down the list: the elderly.
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(form3.Combo1.ListIndex(), 2);
        EXPECT_EQ(form3.Combo1.Text(), "老人用药");
        QTest::mouseClick(dialog.WidgetOf(form3.Label11), Qt::LeftButton);
        EXPECT_TRUE(PageShowsIn(*dialog.WebBrowser(), "【阿莫西林胶囊(安莫欣)】"));
        EXPECT_TRUE(PageShowsIn(*dialog.WebBrowser(), "老年人肾功能多有减退"));
        SaveScreenshot(dialog, "special-window.png");

        // A typed choice that is none of the three: no row chosen, and an empty page.
        combo->lineEdit()->selectAll();
        Commit(combo->lineEdit(), "其他");
        EXPECT_EQ(form3.Combo1.Text(), "其他");
        EXPECT_EQ(form3.Combo1.ListIndex(), -1);
        EXPECT_EQ(combo->currentText(), QStringLiteral("其他"));
        QTest::mouseClick(dialog.WidgetOf(form3.Label11), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return PageTextOf(*dialog.WebBrowser()).isEmpty(); },
                                    kPatienceMs));
    });
}

// The view of `window` made ahead and not yet shown; nullptr when there is none.
WindowView* ReadyView(const forms::Window& window) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* view = qobject_cast<WindowView*>(top);
        if (view != nullptr && &view->Window() == &window && !view->isVisible()) {
            return view;
        }
    }
    return nullptr;
}

TEST_F(SecondaryWindowsTest, TheViewMadeAheadShowsEveryOpeningAndEachOpeningStartsEmpty) {
    compat::Form2& form2 = session_->Program().Form2();
    // Made a moment after the main window came up, its page already started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadyView(form2) != nullptr; }, kPatienceMs));
    const QPointer<WindowView> ready = ReadyView(form2);
    EXPECT_TRUE(ready->WebBrowser()->BlankStarted());
    for (int opening = 0; opening < 2; ++opening) {
        Open(Form().Label5, [&](WindowView& dialog) {
            EXPECT_EQ(&dialog, ready.data());
            // Each opening starts empty, whatever the one before showed.
            EXPECT_TRUE(qobject_cast<QLineEdit*>(dialog.WidgetOf(form2.Text2))->text().isEmpty());
            EXPECT_TRUE(PageTextOf(*dialog.WebBrowser()).isEmpty());
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return form2.Focus() == &form2.Text2; }, kPatienceMs));
            Commit(dialog.WidgetOf(form2.Text2), "华法林");
            Commit(dialog.WidgetOf(form2.Text3), "阿司匹林");
            QTest::mouseClick(dialog.WidgetOf(form2.Label11), Qt::LeftButton);
            EXPECT_TRUE(PageShowsIn(*dialog.WebBrowser(), "阿司匹林抑制血小板功能"));
        });
        // Put away hidden for the next opening, its page emptied at once.
        ASSERT_FALSE(ready.isNull());
        EXPECT_EQ(ReadyView(form2), ready.data());
        EXPECT_TRUE(QTest::qWaitFor([&] { return PageTextOf(*ready->WebBrowser()).isEmpty(); },
                                    kPatienceMs));
    }
}

// Views share renderers: a page the main window gives up (ending its renderer on purpose) may
// end it for views made ahead too, which is no reason for them to give it up.
TEST_F(SecondaryWindowsTest, PagesGivenUpInTheMainWindowLeaveTheViewsMadeAheadWorking) {
    compat::Form2& form2 = session_->Program().Form2();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            WindowView* view = ReadyView(form2);
            return view != nullptr && view->WebBrowser()->BlankLoaded();
        },
        kPatienceMs));
    QPointer<WindowView> ready = ReadyView(form2);
    Page().SetLayoutBound(1);
    for (int page = 0; page < WebPageView::kMostRendererEnds; ++page) {
        const qint64 renderer = Page().page()->renderProcessPid();
        Form().ShowHtmlPage(Form().WebBrowser1,
                            "<p>来不及显示的页 " + std::to_string(page) + "</p>");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Page().page()->renderProcessPid() != renderer && Page().BlankLoaded(); },
            kPatienceMs))
            << "page " << page;
    }
    Page().SetLayoutBound(4000);
    ASSERT_FALSE(ready.isNull());
    EXPECT_FALSE(ready->WebBrowser()->GaveUpRenderer());
    Open(Form().Label5, [&](WindowView& dialog) {
        EXPECT_EQ(&dialog, ready.data());
        ASSERT_TRUE(QTest::qWaitFor([&] { return form2.Focus() == &form2.Text2; }, kPatienceMs));
        Commit(dialog.WidgetOf(form2.Text2), "华法林");
        Commit(dialog.WidgetOf(form2.Text3), "阿司匹林");
        QTest::mouseClick(dialog.WidgetOf(form2.Label11), Qt::LeftButton);
        EXPECT_TRUE(PageShowsIn(*dialog.WebBrowser(), "阿司匹林抑制血小板功能"));
    });
}

TEST_F(SecondaryWindowsTest, ClosingTheMainWindowClosesTheOpenWindow) {
    forms::Window* opened = nullptr;
    QPointer<WindowView> dialogView;
    EXPECT_TRUE(WithModalDialog(
        [&] { QTest::mouseClick(session_->View().WidgetOf(Form().Label6), Qt::LeftButton); },
        [&](WindowView& dialog) {
            opened = &dialog.Window();
            dialogView = &dialog;
            EXPECT_TRUE(session_->View().close());
        },
        kPatienceMs));
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->Visible());
    EXPECT_FALSE(Form().Visible());
    EXPECT_EQ(dialogView, nullptr);
}

}  // namespace
}  // namespace zemorix::desktop
