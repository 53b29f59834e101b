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
#include "special/form3.h"

namespace zemorix::desktop {
namespace {

constexpr int kPatienceMs = 20000;

int Pixels(int twips) {
    return (twips + 7) / 15;
}

QString PageText(WebPageView& page) {
    auto result = std::make_shared<std::optional<QVariant>>();
    page.RunProgramScript("document.body ? document.body.innerText : ''",
                          [result](const QVariant& value) { *result = value; });
    (void)QTest::qWaitFor([&] { return result->has_value(); }, kPatienceMs);
    return result->has_value() ? (*result)->toString() : QString();
}

bool PageShows(WebPageView& page, const QString& part) {
    return QTest::qWaitFor([&] { return PageText(page).contains(part); }, kPatienceMs);
}

// Types `text` into an entry as an input method commits it (how Chinese is typed).
void TypeChinese(QWidget* entry, const QString& text) {
    ASSERT_NE(entry, nullptr);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(entry, &commit);
}

// Under ZEMORIX_SCREENSHOT_DIR, the dialog is saved there as a picture.
void Screenshot(WindowView& view, const char* name) {
    const QString folder = qEnvironmentVariable("ZEMORIX_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QTest::qWait(500);  // the engine paints the page it has laid out
        EXPECT_TRUE(view.grab().save(QDir(folder).filePath(name)));
    }
}

class SecondaryWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        session_ =
            std::make_unique<DesktopSession>(QCoreApplication::applicationDirPath().toStdString());
        ASSERT_TRUE(session_->Start(
            [](const std::string& message) { ADD_FAILURE() << "start-up failed: " << message; }));
        session_->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&session_->View(), kPatienceMs));
    }

    shell::Form1& Form() { return session_->Form(); }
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

    std::unique_ptr<DesktopSession> session_;
};

TEST_F(SecondaryWindowsTest, CompatibilityWindowSearchesAPair) {
    Open(Form().Label5, [&](WindowView& dialog) {
        auto& form2 = dynamic_cast<compat::Form2&>(dialog.Window());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("药物配伍禁忌查询"));
        EXPECT_EQ(dialog.size(), QSize(Pixels(form2.ScaleWidth()), Pixels(form2.ScaleHeight())));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form2.Focus() == &form2.Text2; }, kPatienceMs));

        TypeChinese(dialog.WidgetOf(form2.Text2), "华法林");
        TypeChinese(dialog.WidgetOf(form2.Text3), "阿司匹林");
        EXPECT_EQ(form2.Text3.Text(), "阿司匹林");
        QTest::mouseClick(dialog.WidgetOf(form2.Label11), Qt::LeftButton);
        EXPECT_TRUE(PageShows(*dialog.WebBrowser(), "【“华法林钠”与“阿司匹林”的相互作用】"));
        EXPECT_TRUE(PageShows(*dialog.WebBrowser(), "阿司匹林抑制血小板功能"));
        // The main window's page is another one, untouched.
        EXPECT_NE(dialog.WebBrowser(), session_->View().WebBrowser());
        EXPECT_EQ(Form().WebBrowser1.Html(), "");
        Screenshot(dialog, "compat-window.png");
    });
}

TEST_F(SecondaryWindowsTest, SpecialPopulationWindowTakesThePopulationFromItsComboBox) {
    Open(Form().Label6, [&](WindowView& dialog) {
        auto& form3 = dynamic_cast<special::Form3&>(dialog.Window());
        auto* combo = qobject_cast<QComboBox*>(dialog.WidgetOf(form3.Combo1));
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->isEditable());
        EXPECT_EQ(combo->currentText(), QStringLiteral("儿童用药"));

        TypeChinese(dialog.WidgetOf(form3.Text1), "阿莫西林");
        // Two rows down the list: the elderly.
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(form3.Combo1.ListIndex(), 2);
        EXPECT_EQ(form3.Combo1.Text(), "老人用药");
        QTest::mouseClick(dialog.WidgetOf(form3.Label11), Qt::LeftButton);
        EXPECT_TRUE(PageShows(*dialog.WebBrowser(), "【阿莫西林胶囊(安莫欣)】"));
        EXPECT_TRUE(PageShows(*dialog.WebBrowser(), "老年人肾功能多有减退"));
        Screenshot(dialog, "special-window.png");

        // A typed choice that is none of the three: no row chosen, and an empty page.
        combo->lineEdit()->selectAll();
        TypeChinese(combo->lineEdit(), "其他");
        EXPECT_EQ(form3.Combo1.Text(), "其他");
        EXPECT_EQ(form3.Combo1.ListIndex(), -1);
        EXPECT_EQ(combo->currentText(), QStringLiteral("其他"));
        QTest::mouseClick(dialog.WidgetOf(form3.Label11), Qt::LeftButton);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return PageText(*dialog.WebBrowser()).isEmpty(); }, kPatienceMs));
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
