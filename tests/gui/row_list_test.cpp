// The rows a list shows are the model's rows as last given, whichever way they were given: a
// row added at the end is appended (the view keeps its place), anything else is a refill.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <string>
#include <vector>

#include "desktop/row_list.h"

namespace zemorix::desktop {
namespace {

std::vector<std::string> Shown(const RowList& list) {
    std::vector<std::string> rows;
    for (int row = 0; row < list.count(); ++row) {
        rows.push_back(list.itemText(row).toStdString());
    }
    return rows;
}

TEST(RowListTest, ShowsTheRowsLastGivenAndAppendsOnlyARowAddedAtTheEnd) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        bool appended;
    } steps[] = {
        {"first rows", {"肺结核", "", "Asthma"}, false},
        {"one added", {"肺结核", "", "Asthma", "急性支气管炎"}, true},
        {"same length, other rows", {"甲", "乙", "丙", "丁"}, false},
        {"one more than before, the last old row changed", {"甲", "乙", "丙", "戊", "己"}, false},
        {"empty rows added one by one", {"甲", "乙", "丙", "戊", "己", ""}, true},
        {"", {"甲", "乙", "丙", "戊", "己", "", ""}, true},
        {"fewer", {"乙"}, false},
    };
    RowList list;
    auto* model = list.model();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const qsizetype resetsBefore = resets.count();
        const qsizetype insertsBefore = inserts.count();
        list.SetRows(step.rows);
        EXPECT_EQ(Shown(list), step.rows);
        EXPECT_EQ(inserts.count() - insertsBefore, step.appended ? 1 : 0);
        EXPECT_EQ(resets.count() - resetsBefore, step.appended ? 0 : 1);
    }
    EXPECT_EQ(list.RowsWithText(QStringLiteral("乙")), std::vector<int>{0});
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.itemText(0), QString());
}

// A row cut short at the list's edge tells its whole text as a tool tip; a row seen whole needs
// none.
TEST(RowListTest, ARowCutShortShowsItsWholeTextAsAToolTip) {
    RowList list;
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QString longName = QStringLiteral("复方磺胺甲噁唑片(复方新诺明，成人每次二片，每日两次)");
    list.SetRows({"阿司匹林", longName.toStdString()});
    list.resize(list.fontMetrics().horizontalAdvance(QStringLiteral("阿司匹林")) * 2, 120);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    auto tipAt = [&](int row) {
        const QPoint at = list.visualRowRect(row).center();
        QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(0), QString());
    EXPECT_EQ(tipAt(1), longName);
}

}  // namespace
}  // namespace zemorix::desktop
