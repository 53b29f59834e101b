// The symptom module, the medication articles and the view-all toggle in the real main window,
// on the sample databases in the program folder, driven with the mouse and the keyboard, with
// the page read back from the web engine. With ZEMORIX_SCREENSHOT_DIR set, the window is saved
// there as symptom-module.png and article-page.png.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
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

class ViewsWindowTest : public SessionTest {
  protected:
    void SetUp() override { StartSession(); }

    void Click(const forms::Control& control) {
        QTest::mouseClick(&WidgetOf(control), Qt::LeftButton);
    }
    void ClickRow(RowList& list, int row) {
        list.ScrollToRow(row);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRowRect(row).center());
    }
    // The list shows exactly the model's rows.
    static void ExpectRows(const RowList& shown, const forms::ListBox& model) {
        ASSERT_EQ(shown.count(), model.ListCount()) << model.Name();
        for (int i = 0; i < shown.count(); ++i) {
            EXPECT_EQ(shown.itemText(i), Q(model.List(i))) << model.Name() << " row " << i;
        }
    }
};

TEST_F(ViewsWindowTest, SymptomModuleSearchesTheChosenSymptomAndTogglesTheFullPage) {
    Click(Form().Label7);
    ASSERT_EQ(Form().Text12.Text(), "3");

    // The region drop-down and the symptom list stand beside the result tabs and the page.
    auto& regions = WidgetOf<QComboBox>(Form().Combo1);
    auto& symptoms = WidgetOf<RowList>(Form().List6);
    ASSERT_TRUE(regions.isVisible());
    ASSERT_EQ(regions.count(), 9);
    EXPECT_EQ(regions.itemText(0), QStringLiteral("全身症状"));
    EXPECT_EQ(regions.itemText(8), QStringLiteral("生殖症状"));
    EXPECT_EQ(regions.currentIndex(), 0);
    ASSERT_TRUE(symptoms.isVisible());
    ExpectRows(symptoms, Form().List6);
    ASSERT_GE(symptoms.count(), 2);
    EXPECT_EQ(symptoms.currentRow(), 0);
    const QRect page = WidgetOf(Form().WebBrowser1).geometry();
    const QRect diseases = WidgetOf(Form().List2).geometry();
    for (const forms::Control* tab : {&Form().Option1, &Form().Option2, &Form().Option3}) {
        EXPECT_TRUE(WidgetOf(*tab).isVisible()) << tab->Name();
    }
    EXPECT_TRUE(diseases.isValid());
    EXPECT_LT(page.right(), symptoms.geometry().left());
    EXPECT_LT(diseases.right(), regions.geometry().left());
    EXPECT_LT(diseases.bottom(), page.top());

    // The first symptom's search has shown its first related disease.
    EXPECT_EQ(Form().Text10.Text(), Form().List6.List(0));
    ASSERT_TRUE(PageShows(Q(Form().Text4.Text()).left(8)));

    // Another symptom chosen with the mouse is searched.
    ClickRow(symptoms, 1);
    EXPECT_EQ(Form().Text10.Text(), Form().List6.List(1));
    ExpectRows(WidgetOf<RowList>(Form().List2), Form().List2);
    const std::string disease = Form().Label2.Caption();
    EXPECT_EQ(WidgetOf<QLabel>(Form().Label2).text(), Q(disease));
    ASSERT_TRUE(PageShows(Q(Form().Text4.Text()).left(8)));
    Screenshot("symptom-module.png");

    // The toggle's caption: the full disease page, then back to the summary.
    auto& caption = WidgetOf<QLabel>(Form().Label16);
    EXPECT_EQ(caption.text(), QStringLiteral("查看全部"));
    Click(Form().Label16);
    EXPECT_EQ(caption.text(), QStringLiteral("返回查看"));
    ASSERT_TRUE(PageShows(QStringLiteral("【拼音码】")));
    EXPECT_TRUE(PageText().startsWith(Q(disease)));
    EXPECT_FALSE(WidgetOf(Form().Option1).isVisible());
    EXPECT_LT(WidgetOf(Form().WebBrowser1).geometry().top(), page.top());
    Click(Form().Picture8);
    EXPECT_EQ(caption.text(), QStringLiteral("查看全部"));
    EXPECT_EQ(WidgetOf(Form().WebBrowser1).geometry(), page);
    ASSERT_TRUE(PageShows(Q(Form().Text4.Text()).left(8)));
    EXPECT_FALSE(PageText().contains(QStringLiteral("【拼音码】")));
}

TEST_F(ViewsWindowTest, ArticleOpenedFromTheSearchShowsItsPictureAndTableAsStored) {
    // A wide window, so that the related-terms panel can show beside the article, and a tall
    // one, so that the whole table shows.
    Form().Resize(15000, 11700);
    Form().CenterOnScreen();
    Click(Form().Label4);
    ASSERT_EQ(Form().Text12.Text(), "4");
    auto& titles = WidgetOf<RowList>(Form().List1);
    ASSERT_TRUE(titles.isVisible());
    ExpectRows(titles, Form().List1);
    EXPECT_EQ(titles.count(), 29);
    auto& entry = WidgetOf<QLineEdit>(Form().Text1);
    EXPECT_EQ(entry.placeholderText(), QStringLiteral("输入关键字搜索用药信息"));

    // The user types a word of the title and opens the one article listed with the mouse.
    QTest::mouseClick(&entry, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry.hasFocus(); }, kPatienceMs));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("剂量表"));
    QApplication::sendEvent(&entry, &commit);
    ASSERT_EQ(Form().List1.ListCount(), 1);
    ExpectRows(titles, Form().List1);
    const QString title = QStringLiteral("儿童发热的体温记录与退热药剂量表");
    ASSERT_EQ(titles.itemText(0), title);
    QTest::mouseDClick(titles.viewport(), Qt::LeftButton, {}, titles.visualRowRect(0).center());

    // No disease or drug holds the title: the article tab opens the article at once.
    EXPECT_EQ(Form().Text10.Text(), title.toStdString());
    EXPECT_TRUE(WidgetOf<QRadioButton>(Form().Option3).isChecked());
    ExpectRows(WidgetOf<RowList>(Form().List5), Form().List5);
    EXPECT_EQ(WidgetOf<QLabel>(Form().Label2).text(), title);
    ASSERT_TRUE(PageShows(QStringLiteral("体温记录")));

    // The stored HTML as the engine renders it: the picture from its data URI, the table with
    // its rows and cells, the paragraphs around them.
    EXPECT_TRUE(PageValue("document.images.length === 1 && "
                          "document.images[0].src.startsWith('data:image/png;base64,')")
                    .toBool());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return PageValue("document.images[0].complete ? document.images[0].naturalWidth : 0")
                       .toInt() == 240;
        },
        kPatienceMs));
    EXPECT_EQ(PageValue("document.querySelectorAll('table tr').length").toInt(), 5);
    EXPECT_EQ(PageValue("Array.from(document.querySelectorAll('table tr:nth-child(3) td'))"
                        ".map(c => c.innerText).join('|')")
                  .toString(),
              QStringLiteral("10|100～150"));
    EXPECT_TRUE(PageText().contains(QStringLiteral("本文为示例数据")));

    // The related-terms panel lists the article's terms; Screenshot of the article with them.
    auto& panelSwitch = WidgetOf<QCheckBox>(Form().Check1);
    ASSERT_TRUE(panelSwitch.isVisible());
    QTest::mouseClick(&panelSwitch, Qt::LeftButton);
    auto& panel = WidgetOf<RowList>(Form().ListView1);
    ASSERT_TRUE(panel.isVisible());
    ASSERT_EQ(panel.count(), 4);
    EXPECT_EQ(panel.itemText(2), QStringLiteral("布洛芬"));
    Screenshot("article-page.png");

    // The toggle on the article tab moves only the page area; the page stays.
    const QRect summaryPage = WidgetOf(Form().WebBrowser1).geometry();
    Click(Form().Label16);
    EXPECT_EQ(WidgetOf<QLabel>(Form().Label16).text(), QStringLiteral("返回查看"));
    EXPECT_LT(WidgetOf(Form().WebBrowser1).geometry().top(), summaryPage.top());
    EXPECT_EQ(Form().WebBrowser1.Html(), Form().Text4.Text());

    // A term double-clicked in the panel is searched, and the toggle is back on the summary.
    QTest::mouseDClick(panel.viewport(), Qt::LeftButton, {}, panel.visualRowRect(2).center());
    EXPECT_EQ(Form().Text10.Text(), "布洛芬");
    EXPECT_EQ(entry.text(), QStringLiteral("布洛芬"));
    EXPECT_EQ(WidgetOf<QLabel>(Form().Label16).text(), QStringLiteral("查看全部"));
    EXPECT_EQ(WidgetOf(Form().WebBrowser1).geometry().top(), summaryPage.top());
    EXPECT_TRUE(WidgetOf(Form().Option1).isVisible());
}

}  // namespace
}  // namespace zemorix::desktop
