// The drug module in the real main window, on the sample databases in the program folder: the
// letter drop-down, the drug list, and the package-insert tabs switched with the mouse, with
// the page read back from the web engine. With ZEMORIX_SCREENSHOT_DIR set, the window is saved
// there as drug-tab1.png and drug-tab4.png.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QWebEnginePage>
#include <memory>
#include <optional>
#include <string>

#include "desktop/desktop_session.h"
#include "desktop/row_list.h"
#include "desktop/web_page_view.h"
#include "session_fixture.h"

namespace zemorix::desktop {
namespace {

class DrugWindowTest : public SessionTest {
  protected:
    void SetUp() override { StartSession(); }

    QColor TabColour(const forms::Control& picture) {
        return WidgetOf(picture).palette().color(QPalette::Window);
    }
};

TEST_F(DrugWindowTest, OpensADrugAndSwitchesTabsWithTheMouse) {
    QTest::mouseClick(&WidgetOf(Form().Label3), Qt::LeftButton);
    ASSERT_EQ(Form().Text12.Text(), "2");
    auto& letters = dynamic_cast<QComboBox&>(WidgetOf(Form().Combo1));
    auto& drugs = dynamic_cast<RowList&>(WidgetOf(Form().List6));
    EXPECT_TRUE(letters.isVisible());
    ASSERT_EQ(letters.count(), 22);
    EXPECT_EQ(letters.currentText(), QStringLiteral("以字母A开头药品"));
    ASSERT_EQ(drugs.count(), Form().List6.ListCount());
    for (const forms::Control* tab :
         {&Form().Picture4, &Form().Picture5, &Form().Picture6, &Form().Picture7}) {
        EXPECT_TRUE(WidgetOf(*tab).isVisible()) << tab->Name();
    }

    // The drug whose pharmacokinetics show an image, chosen with the mouse.
    const std::vector<int> found = drugs.RowsWithText(QStringLiteral("阿莫西林胶囊(安莫欣)"));
    ASSERT_EQ(found.size(), 1);
    drugs.ScrollToRow(found[0]);
    QTest::mouseClick(drugs.viewport(), Qt::LeftButton, {}, drugs.visualRowRect(found[0]).center());
    EXPECT_EQ(Form().Text17.Text(), "1001");
    ASSERT_TRUE(PageShows("【药代动力学】"));
    const QString text = PageText();
    EXPECT_TRUE(text.startsWith("【药品通用名称】阿莫西林胶囊")) << text.left(40).toStdString();
    EXPECT_EQ(TabColour(Form().Picture4), QColor(0, 87, 210));
    EXPECT_EQ(TabColour(Form().Picture7), QColor(44, 147, 252));

    // The image is in the folder beside the program and the engine has loaded it.
    const std::optional<QVariant> source = Evaluate(Page(), "document.images[0].src");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->toString(),
              QUrl::fromLocalFile(ProgramFolder() + "/KVXQ/").toString() + "amoxicillin_curve.png");
    int width = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<QVariant> natural = Evaluate(
                Page(), "document.images[0].complete ? document.images[0].naturalWidth : 0");
            width = natural ? natural->toInt() : 0;
            return width > 0;
        },
        kPatienceMs));
    EXPECT_GT(width, 0);
    Screenshot("drug-tab1.png");

    // The caption label of the FAQ tab: the ready-made answer replaces the page.
    QTest::mouseClick(&WidgetOf(Form().Label15), Qt::LeftButton);
    ASSERT_TRUE(PageShows("阿莫西林胶囊能治感冒吗"));
    EXPECT_FALSE(PageText().contains("【药品通用名称】"));
    EXPECT_EQ(TabColour(Form().Picture7), QColor(0, 87, 210));
    EXPECT_EQ(TabColour(Form().Picture4), QColor(44, 147, 252));
    Screenshot("drug-tab4.png");

    // The picture of the second tab, beside its caption label.
    QWidget& picture5 = WidgetOf(Form().Picture5);
    const std::optional<QPoint> bare = BarePoint(picture5);
    ASSERT_TRUE(bare) << "the label covers the whole tab";
    QTest::mouseClick(&picture5, Qt::LeftButton, {}, *bare);
    ASSERT_TRUE(PageShows("【用法与用量】"));
    EXPECT_TRUE(PageText().startsWith("【药品通用名称】阿莫西林胶囊"));
    EXPECT_EQ(TabColour(Form().Picture5), QColor(0, 87, 210));
    EXPECT_EQ(TabColour(Form().Picture7), QColor(44, 147, 252));

    // Another initial from the drop-down fills the list and opens its first drug.
    letters.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form().Focus() == &Form().Combo1; }, kPatienceMs));
    QTest::keyClick(&letters, Qt::Key_Down);
    EXPECT_EQ(Form().Text16.Text(), "B");
    ASSERT_EQ(drugs.count(), Form().List6.ListCount());
    EXPECT_EQ(drugs.itemText(0).toStdString(), Form().List6.List(0));
    EXPECT_EQ(TabColour(Form().Picture4), QColor(0, 87, 210));
    ASSERT_TRUE(PageShows("【药品通用名称】"));
}

// Ctrl+A, Ctrl+C in a drug page put the page's text on the clipboard; Ctrl+C in the drug list
// copies the chosen row.
TEST_F(DrugWindowTest, CopiesThePageAndTheChosenRow) {
    QTest::mouseClick(&WidgetOf(Form().Label3), Qt::LeftButton);
    auto& drugs = dynamic_cast<RowList&>(WidgetOf(Form().List6));
    const std::vector<int> found = drugs.RowsWithText(QStringLiteral("阿莫西林胶囊(安莫欣)"));
    ASSERT_EQ(found.size(), 1);
    drugs.ScrollToRow(found[0]);
    QTest::mouseClick(drugs.viewport(), Qt::LeftButton, {}, drugs.visualRowRect(found[0]).center());
    ASSERT_TRUE(PageShows("【药品通用名称】"));

    QApplication::clipboard()->clear();
    QWidget* engine = Page().focusProxy() != nullptr ? Page().focusProxy() : &Page();
    engine->setFocus(Qt::OtherFocusReason);
    // Out of the list, as a click in the page takes it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !drugs.hasFocus(); }, kPatienceMs));
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return QApplication::clipboard()->text().contains("【药品通用名称】阿莫西林胶囊"); },
        kPatienceMs))
        << QApplication::clipboard()->text().left(40).toStdString();

    drugs.setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drugs.hasFocus(); }, kPatienceMs));
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("阿莫西林胶囊(安莫欣)"));
}

}  // namespace
}  // namespace zemorix::desktop
