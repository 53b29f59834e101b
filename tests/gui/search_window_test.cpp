// The search in the real main window: keys typed into the entry, the suggestion list, the
// result tabs and the related-terms panel, on the databases in the program folder.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <string>

#include "desktop/desktop_session.h"
#include "desktop/row_list.h"
#include "desktop/web_page_view.h"
#include "session_fixture.h"

namespace zemorix::desktop {
namespace {

class SearchWindowTest : public SessionTest {
  protected:
    void SetUp() override { StartSession(); }

    // The user clicks into the entry, where the prompt shows, and types `text`.
    QLineEdit& TypeIntoEntry(const QString& text) {
        auto& entry = WidgetOf<QLineEdit>(Form().Text1);
        QTest::mouseClick(&entry, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return entry.hasFocus(); }, kPatienceMs));
        QTest::keyClicks(&entry, text);
        return entry;
    }

    // Every tab shows the model's caption, and after a search that caption carries a count.
    void ExpectCountsInTheTabs() {
        const QRegularExpression counted(
            QStringLiteral("^相关(疾病|药品|信息)(\\(\\d+\\)|（0）)$"));
        for (const forms::OptionButton* tab : {&Form().Option1, &Form().Option2, &Form().Option3}) {
            const auto& radio = WidgetOf<QRadioButton>(*tab);
            EXPECT_EQ(radio.text(), Q(tab->Caption()));
            EXPECT_TRUE(counted.match(radio.text()).hasMatch()) << radio.text().toStdString();
            EXPECT_EQ(radio.isChecked(), tab->Value());
            EXPECT_EQ(radio.isEnabled(), tab->Enabled());
            EXPECT_TRUE(radio.isVisible());
        }
    }
};

TEST_F(SearchWindowTest, TypedTextFillsTheSuggestionsAndTheKeysOpenTheSearch) {
    auto& suggestions = WidgetOf<RowList>(Form().List1);
    QLineEdit& entry = TypeIntoEntry(QStringLiteral("yf"));
    EXPECT_FALSE(Form().Text11.Visible());
    EXPECT_TRUE(entry.placeholderText().isEmpty());
    EXPECT_EQ(entry.text(), QStringLiteral("yf"));
    EXPECT_EQ(Form().Text1.Text(), "yf");

    // Every keystroke refilled the list; it shows what the model holds.
    ASSERT_GE(Form().List1.ListCount(), 2);
    ASSERT_EQ(suggestions.count(), Form().List1.ListCount());
    for (int i = 0; i < suggestions.count(); ++i) {
        EXPECT_EQ(suggestions.itemText(i), Q(Form().List1.List(i)));
    }
    EXPECT_EQ(suggestions.itemText(0), QStringLiteral("原发性高血压"));
    EXPECT_TRUE(suggestions.isVisible());

    // Down moves into the list on its first row; the list's own keys move within it; Up on
    // the first row goes back to the entry.
    QTest::keyClick(&entry, Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return suggestions.hasFocus(); }, kPatienceMs));
    EXPECT_EQ(suggestions.currentRow(), 0);
    EXPECT_EQ(Form().List1.ListIndex(), 0);
    QTest::keyClick(&suggestions, Qt::Key_Down);
    EXPECT_EQ(Form().List1.ListIndex(), 1);
    QTest::keyClick(&suggestions, Qt::Key_Up);
    EXPECT_EQ(Form().List1.ListIndex(), 0);
    EXPECT_TRUE(suggestions.hasFocus());
    QTest::keyClick(&suggestions, Qt::Key_Up);
    EXPECT_TRUE(QTest::qWaitFor([&] { return entry.hasFocus(); }, kPatienceMs));
    EXPECT_EQ(Form().Focus(), &Form().Text1);

    // Down and Enter open the first suggestion: the entry shows it, the list hides, and the
    // search fills the tabs.
    const std::string first = Form().List1.List(0);
    QTest::keyClick(&entry, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return suggestions.hasFocus(); }, kPatienceMs));
    QTest::keyClick(&suggestions, Qt::Key_Return);
    EXPECT_EQ(Form().Text10.Text(), first);
    EXPECT_EQ(entry.text(), Q(first));
    EXPECT_FALSE(suggestions.isVisible());
    ExpectCountsInTheTabs();
    EXPECT_TRUE(WidgetOf<QRadioButton>(Form().Option1).isChecked());
    auto& diseases = WidgetOf<RowList>(Form().List2);
    EXPECT_TRUE(diseases.isVisible());
    ASSERT_GE(diseases.count(), 1);
    EXPECT_EQ(diseases.itemText(0), Q(first));
    EXPECT_EQ(diseases.currentRow(), 0);

    // Chinese text committed by an input method fills the list as well; Enter in the entry
    // runs the search button, and the drug tab shows the drug list.
    entry.clear();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("阿莫西林"));
    QApplication::sendEvent(&entry, &commit);
    EXPECT_EQ(Form().Text1.Text(), "阿莫西林");
    EXPECT_EQ(suggestions.count(), Form().List1.ListCount());
    EXPECT_GE(suggestions.count(), 1);
    QTest::keyClick(&entry, Qt::Key_Return);
    EXPECT_EQ(Form().Text10.Text(), "阿莫西林");
    ExpectCountsInTheTabs();
    auto& drugTab = WidgetOf<QRadioButton>(Form().Option2);
    EXPECT_TRUE(drugTab.isChecked());
    EXPECT_TRUE(WidgetOf<RowList>(Form().List3).isVisible());
    EXPECT_FALSE(diseases.isVisible());
}

// A wide window with the related-terms panel ticked. With ZEMORIX_SEARCH_SCREENSHOT set to
// a file name, the window is saved there once the page shows.
TEST_F(SearchWindowTest, WideWindowShowsTheRelatedTermsPanel) {
    Form().Resize(15000, 10000);
    Form().CenterOnScreen();
    QLineEdit& entry = TypeIntoEntry(QStringLiteral("yf"));
    QTest::keyClick(&entry, Qt::Key_Down);
    QTest::keyClick(View().WidgetOf(Form().List1), Qt::Key_Return);
    ASSERT_EQ(Form().Text10.Text(), "原发性高血压");
    ExpectCountsInTheTabs();

    auto& check = WidgetOf<QCheckBox>(Form().Check1);
    ASSERT_TRUE(check.isVisible());
    QTest::mouseClick(&check, Qt::LeftButton);
    EXPECT_EQ(Form().Check1.Value(), 1);
    EXPECT_TRUE(check.isChecked());

    auto& panel = WidgetOf<RowList>(Form().ListView1);
    EXPECT_TRUE(panel.isVisible());
    ASSERT_GE(Form().ListView1.ListCount(), 1);
    ASSERT_EQ(panel.count(), Form().ListView1.ListCount());
    for (int i = 0; i < panel.count(); ++i) {
        EXPECT_EQ(panel.itemText(i), Q(Form().ListView1.List(i)));
    }
    const QRect lists = View().WidgetOf(Form().List2)->geometry();
    EXPECT_LT(lists.right(), panel.geometry().left());

    if (const QByteArray file = qgetenv("ZEMORIX_SEARCH_SCREENSHOT"); !file.isEmpty()) {
        WebPageView& page = *View().WebBrowser();
        const QString overview = Q(Form().Text4.Text()).left(8);
        // A late answer may come after the wait gave up.
        auto shown = std::make_shared<QString>();
        (void)QTest::qWaitFor(
            [&] {
                page.RunProgramScript("document.body ? document.body.innerText : ''",
                                      [shown](const QVariant& text) { *shown = text.toString(); });
                QTest::qWait(100);
                return shown->contains(overview);
            },
            kPatienceMs);
        QTest::qWait(300);
        EXPECT_TRUE(View().grab().save(QString::fromLocal8Bit(file)));
    }
}

}  // namespace
}  // namespace zemorix::desktop
