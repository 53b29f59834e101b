// Back and forward, the recent pages and the favourites in the real window: the keys and the
// mouse's back and forward buttons replay the user's steps (the list row chosen again on
// screen, the page shown again); a favourite is kept in the user's settings across a restart.
// With ZEMORIX_SCREENSHOT_DIR set, the lists are saved there as recent-pages.png and
// favourites.png.
#define QTEST_QPA_MOUSE_HANDLING
#include <unistd.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "desktop/row_list.h"
#include "modal_dialog.h"
#include "screen_check.h"
#include "session_fixture.h"
#include "special/form3.h"

namespace zemorix::desktop {
namespace {

class HistoryWindowTest : public SessionTest {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    RowList& ListWidget(const WindowView& view, const forms::Control& list) {
        auto* widget = qobject_cast<RowList*>(view.WidgetOf(list));
        EXPECT_NE(widget, nullptr) << list.Name();
        return *widget;
    }
    static QString CurrentText(const RowList& list) { return list.itemText(list.currentRow()); }
    void ClickRow(const forms::Control& list, int row) {
        RowList& widget = ListWidget(View(), list);
        ASSERT_LT(row, widget.count());
        widget.ScrollToRow(row);
        QTest::mouseClick(widget.viewport(), Qt::LeftButton, {},
                          widget.visualRowRect(row).center());
    }
    // The page's text once it shows what the model wrote last.
    QString SettledPage(const QString& part) {
        EXPECT_TRUE(PageShows(part)) << part.toStdString();
        return PageText();
    }
    // The screen and the model agree: List6's chosen row on screen, nothing hidden or cut.
    void ExpectScreenHoldsModel(const std::string& step) {
        QTest::qWait(30);
        const RowList& list = ListWidget(View(), Form().List6);
        EXPECT_EQ(list.currentRow(), Form().List6.ListIndex()) << step;
        ASSERT_GE(list.currentRow(), 0) << step;
        EXPECT_TRUE(list.IsRowSelected(list.currentRow())) << step;
        const QStringList unseen = UnseenControls(View());
        EXPECT_TRUE(unseen.isEmpty()) << step << ":\n  " << unseen.join("\n  ").toStdString();
    }

    QTemporaryDir folder_;
};

TEST_F(HistoryWindowTest, BackAfterTwoDrugsShowsTheFirstWithItsRowChosen) {
    StartSession();
    Press(Qt::Key_2, Qt::AltModifier);
    const QString firstName = Q(Form().List6.List(0));
    const QString secondName = Q(Form().List6.List(1));
    const QString first = SettledPage(Q(Form().Text18.Text()));
    ClickRow(Form().List6, 1);
    const QString second = SettledPage(Q(Form().Text18.Text()));
    ASSERT_NE(first, second);

    Press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Form().List6.ListIndex(), 0);
    EXPECT_EQ(CurrentText(ListWidget(View(), Form().List6)), firstName);
    EXPECT_EQ(WaitForPageText(first), first);
    ExpectScreenHoldsModel("after Alt+Left");

    // The mouse's forward button over the page, then its back button over the list.
    QTest::mouseClick(Page().focusProxy() ? Page().focusProxy() : &Page(), Qt::ForwardButton);
    EXPECT_EQ(Form().List6.ListIndex(), 1);
    EXPECT_EQ(CurrentText(ListWidget(View(), Form().List6)), secondName);
    EXPECT_EQ(WaitForPageText(second), second);
    ExpectScreenHoldsModel("after the forward button");
    QTest::mouseClick(ListWidget(View(), Form().List6).viewport(), Qt::BackButton);
    EXPECT_EQ(Form().List6.ListIndex(), 0);
    EXPECT_EQ(WaitForPageText(first), first);

    // The recent pages list both, newest first.
    const bool shown =
        WithModalDialog([&] { Press(Qt::Key_H, Qt::ControlModifier); },
                        [&](WindowView& dialog) {
                            RowList& list = ListWidget(dialog, session_->Program().Form5().List1);
                            ASSERT_EQ(list.count(), 2);
                            EXPECT_TRUE(list.itemText(0).contains(secondName));
                            EXPECT_TRUE(list.itemText(1).contains(firstName));
                            const QStringList unseen = UnseenControls(dialog);
                            EXPECT_TRUE(unseen.isEmpty()) << unseen.join("\n  ").toStdString();
                            SaveScreenshot(dialog, "recent-pages.png");
                        },
                        kPatienceMs);
    EXPECT_TRUE(shown);
}

TEST_F(HistoryWindowTest, AFavouriteSurvivesARestart) {
    const QString settings = folder_.filePath("zemorix.conf");
    QString page;
    std::string disease;
    {
        DesktopPreferences preferences(settings);
        StartSession(&preferences);
        Press(Qt::Key_1, Qt::AltModifier);
        ClickRow(Form().List6, 1);
        disease = Form().List6.Text();
        page = SettledPage(Q(disease));
        Press(Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(session_->Note().Text(), Q("已收藏：" + disease + "（疾病）"));
        EXPECT_TRUE(session_->Note().IsShown());
        View().close();
        session_.reset();
    }
    DesktopPreferences preferences(settings);
    StartSession(&preferences);
    const bool shown =
        WithModalDialog([&] { Press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier); },
                        [&](WindowView& dialog) {
                            RowList& list = ListWidget(dialog, session_->Program().Form6().List1);
                            ASSERT_EQ(list.count(), 1);
                            EXPECT_EQ(list.itemText(0), Q("【疾病】" + disease));
                            const QStringList unseen = UnseenControls(dialog);
                            EXPECT_TRUE(unseen.isEmpty()) << unseen.join("\n  ").toStdString();
                            SaveScreenshot(dialog, "favourites.png");
                            QTest::keyClick(&list, Qt::Key_Return);
                        },
                        kPatienceMs);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(session_->Program().Form6().Visible());
    EXPECT_EQ(Form().Text12.Text(), "1");
    EXPECT_EQ(Form().List6.Text(), disease);
    EXPECT_EQ(WaitForPageText(page), page);
    ExpectScreenHoldsModel("the favourite opened");
}

// A settings file that cannot be written: Ctrl+D says at once that the favourite was not
// kept, and why; never "已收藏". (Run as the tests' own user: root would write the file.)
TEST_F(HistoryWindowTest, AFavouriteThatCannotBeKeptIsReportedAtOnce) {
    const QString settings = folder_.filePath("zemorix.conf");
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[page]\nzoom=1\n");
    }
    ASSERT_TRUE(QFile::setPermissions(
        settings, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes a read-only file; run as the tests' user";
    }
    DesktopPreferences preferences(settings);
    StartSession(&preferences);
    Press(Qt::Key_1, Qt::AltModifier);
    ClickRow(Form().List6, 1);
    const std::string disease = Form().List6.Text();
    SettledPage(Q(disease));
    Press(Qt::Key_D, Qt::ControlModifier);
    const QString note = session_->Note().Text();
    EXPECT_TRUE(note.startsWith(Q("收藏没有保存：无法写入设置文件 "))) << note.toStdString();
    EXPECT_TRUE(note.contains(Q("文件是只读的"))) << note.toStdString();
    EXPECT_TRUE(session_->Note().IsShown());
}

// Two programs on one account: what each marks is kept, the second's list does not overwrite
// the first's.
TEST_F(HistoryWindowTest, TwoInstancesKeepBothTheirFavourites) {
    const QString settings = folder_.filePath("zemorix.conf");
    DesktopPreferences first(settings);
    DesktopPreferences second(settings);
    auto mark = [](DesktopPreferences& keeper, const std::string& line) {
        return keeper.Update("favourites", [&](const std::vector<std::string>& now) {
            std::vector<std::string> lines{line};
            lines.insert(lines.end(), now.begin(), now.end());
            return lines;
        });
    };
    // Each instance read its (empty) list at start; each now adds one.
    EXPECT_TRUE(mark(first, "a").error.empty());
    EXPECT_TRUE(mark(second, "b").error.empty());
    EXPECT_EQ(DesktopPreferences(settings).Read("favourites"),
              (std::vector<std::string>{"b", "a"}));
}

// Back to a page of the special-population window opens the window on it: the name and the
// population on screen, the page written before the window shows.
TEST_F(HistoryWindowTest, BackToAPopulationPageOpensItsWindowOnIt) {
    StartSession();
    Press(Qt::Key_1, Qt::AltModifier);
    ASSERT_TRUE(PageShows(Q(Form().List6.Text())));
    auto& form3 = session_->Program().Form3();
    // The children's page (whatever the sample holds for them), then the elderly's.
    QString children;
    ASSERT_TRUE(WithModalDialog(
        [&] { Press(Qt::Key_6, Qt::AltModifier); },
        [&](WindowView& dialog) {
            Commit(dialog.WidgetOf(form3.Text1), "阿莫西林");
            QTest::mouseClick(dialog.WidgetOf(form3.Label11), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !PageTextOf(*dialog.WebBrowser()).isEmpty(); },
                                        kPatienceMs));
            children = PageTextOf(*dialog.WebBrowser());
            auto* combo = qobject_cast<QComboBox*>(dialog.WidgetOf(form3.Combo1));
            ASSERT_NE(combo, nullptr);
            QTest::keyClick(combo, Qt::Key_Down);
            QTest::keyClick(combo, Qt::Key_Down);
            QTest::mouseClick(dialog.WidgetOf(form3.Label11), Qt::LeftButton);
            EXPECT_TRUE(PageShowsIn(*dialog.WebBrowser(), "老年人肾功能多有减退"));
        },
        kPatienceMs));

    // The main window is in front again (Press would otherwise wait for it inside the dialog's
    // watch).
    ASSERT_TRUE(QTest::qWaitForWindowActive(&View(), kPatienceMs));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, kPatienceMs));
    ASSERT_TRUE(WithModalDialog(
        [&] { Press(Qt::Key_Left, Qt::AltModifier); },
        [&](WindowView& dialog) {
            EXPECT_EQ(&dialog.Window(), &form3);
            EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.WidgetOf(form3.Text1))->text(),
                      QStringLiteral("阿莫西林"));
            EXPECT_EQ(qobject_cast<QComboBox*>(dialog.WidgetOf(form3.Combo1))->currentText(),
                      QStringLiteral("儿童用药"));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return PageTextOf(*dialog.WebBrowser()) == children; }, kPatienceMs));
            const QStringList unseen = UnseenControls(dialog);
            EXPECT_TRUE(unseen.isEmpty()) << unseen.join("\n  ").toStdString();
        },
        kPatienceMs));
    // Back once more: the disease in the main window, no window over it.
    Press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_FALSE(form3.Visible());
    EXPECT_EQ(Form().Text12.Text(), "1");
}

}  // namespace
}  // namespace zemorix::desktop
