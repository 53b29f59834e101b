// The full-text search in the real window: typed terms list the records found, grouped with
// their counts; the third record opened shows in the main window with every occurrence of the
// term highlighted and the first of them in view, as the engine reads it back. With
// ZEMORIX_SCREENSHOT_DIR set, the results and the opened record are saved there as
// fulltext-results.png and fulltext-opened.png.
#define QTEST_QPA_MOUSE_HANDLING
#include <QLineEdit>

#include "desktop/row_list.h"
#include "fulltext/form7.h"
#include "modal_dialog.h"
#include "screen_check.h"
#include "session_fixture.h"

namespace zemorix::desktop {
namespace {

class FullTextWindowTest : public SessionTest {};

// The first highlighted occurrence in the page, and whether it lies in the view: "TEXT|COUNT|in
// view" or "none".
constexpr const char* kFirstMark =
    "(function () { var marks = document.querySelectorAll('mark[data-zemorix-hit]');"
    " if (!marks.length) return 'none'; var r = marks[0].getBoundingClientRect();"
    " return marks[0].textContent + '|' + marks.length + '|' +"
    " (r.top >= 0 && r.bottom <= window.innerHeight ? 'in view' : 'out of view'); })()";

TEST_F(FullTextWindowTest, TheThirdResultOpensWithTheTermHighlightedInView) {
    StartSession();
    auto& form7 = session_->Program().Form7();
    const QString term = Q("头孢");
    std::string name;
    const bool shown = WithModalDialog(
        [&] { Press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); },
        [&](WindowView& dialog) {
            Commit(dialog.WidgetOf(form7.Text2), term);
            ASSERT_TRUE(QTest::qWaitFor([&] { return form7.List1.ListCount() > 4; }, kPatienceMs))
                << form7.Label5.Caption();
            auto* list = qobject_cast<RowList*>(dialog.WidgetOf(form7.List1));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count(), form7.List1.ListCount());
            EXPECT_TRUE(list->itemText(0).startsWith(Q("疾病（")));
            // The third record: rows that name a record begin with four blanks.
            int third = -1;
            for (int row = 0, records = 0; row < list->count() && third < 0; ++row) {
                if (list->itemText(row).startsWith(QStringLiteral("    ")) &&
                    !list->itemText(row).contains(Q("显示更多")) && ++records == 3) {
                    third = row;
                }
            }
            ASSERT_GE(third, 0);
            name = list->itemText(third).trimmed().section(QChar(0x3000), 0, 0).toStdString();
            const QStringList unseen = UnseenControls(dialog);
            EXPECT_TRUE(unseen.isEmpty()) << unseen.join("\n  ").toStdString();
            SaveScreenshot(dialog, "fulltext-results.png");
            list->setFocus();
            list->ScrollToRow(third);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRowRect(third).center());
            EXPECT_EQ(form7.List1.ListIndex(), third);
            QTest::keyClick(list, Qt::Key_Return);
        },
        kPatienceMs);
    ASSERT_TRUE(shown);
    ASSERT_FALSE(name.empty());
    EXPECT_FALSE(form7.Visible());
    ASSERT_TRUE(PageShows(Q(name))) << name;
    QString mark;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            mark = PageValue(kFirstMark).toString();
            return mark.endsWith(QStringLiteral("in view"));
        },
        kPatienceMs))
        << mark.toStdString();
    EXPECT_TRUE(mark.startsWith(term + QLatin1Char('|'))) << mark.toStdString();
    EXPECT_EQ(Form().WebBrowser1.Marks(), std::vector<std::string>{term.toStdString()});
    Screenshot("fulltext-opened.png");
}

}  // namespace
}  // namespace zemorix::desktop
