// The real main window, set up as the program sets it up, on the databases in the program
// folder. Mouse and keys go through the window system's path (QTEST_QPA_MOUSE_HANDLING), so
// the view sees what a user's actions produce.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "desktop/row_list.h"
#include "desktop/web_page_view.h"
#include "modal_dialog.h"
#include "session_fixture.h"
#include "shell/html_fragments.h"
#include "store/pinyin_collation.h"

namespace zemorix::desktop {
namespace {

// Every menu that shows while it lives, each as its entries' texts (an offscreen menu may close
// again at once: the real window keeps it, see real_window_test.cpp).
class ShownMenus : public QObject {
  public:
    ShownMenus() { qApp->installEventFilter(this); }
    ~ShownMenus() override { qApp->removeEventFilter(this); }
    ShownMenus(const ShownMenus&) = delete;
    ShownMenus& operator=(const ShownMenus&) = delete;
    std::vector<QStringList> menus;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && event->type() == QEvent::Show) {
            QStringList entries;
            for (const QAction* action : menu->actions()) {
                entries << action->text();
            }
            menus.push_back(entries);
        }
        return false;
    }
};

class DesktopWindowTest : public SessionTest {
  protected:
    // Started; each test shows the window when it wants to.
    void SetUp() override { StartHidden(); }
};

TEST_F(DesktopWindowTest, OpensAsTheModelSaysWithTheSearchEntryFocused) {
    ShowAndWait();
    // The window's own caption, and beside it the edition of the data.
    EXPECT_EQ(View().windowTitle(), QStringLiteral("Zemorixv2.1(2010) — 数据版本：") +
                                        Q(Form().Databases().DataVersion()));
    // Start size 6240 x 8205 twips, frame 120 x 450: client 408 x 517 pixels. It is smaller
    // than the 420 x 550 the user may drag to, and stays so: the minimum is the start size.
    EXPECT_EQ(View().size(), QSize(408, 517));
    EXPECT_EQ(View().minimumSize(), QSize(408, 517));
    EXPECT_EQ(Form().Width(), 6240);
    EXPECT_EQ(Form().Height(), 8205);

    // Every control in its container's widget, at twips / 15. A label may be larger than the
    // model says, to show its whole caption in the font's line: it stays on its line (the
    // middle of the model's box) and inside its container.
    for (const forms::Control* control : Form().Controls()) {
        SCOPED_TRACE(control->Name());
        const QWidget* widget = View().WidgetOf(*control);
        ASSERT_NE(widget, nullptr);
        const QWidget* container =
            control->Container() != nullptr ? View().WidgetOf(*control->Container()) : &View();
        EXPECT_EQ(widget->parentWidget(), container);
        if (control == &Form().Text11) {
            continue;  // the prompt shows in the entry (below)
        }
        const QRect expected(Pixels(control->Left()), Pixels(control->Top()),
                             Pixels(control->Width()), Pixels(control->Height()));
        if (control->Kind() == forms::ControlKind::Label) {
            const QRect box = widget->geometry();
            EXPECT_EQ(box.left(), expected.left());
            EXPECT_GE(box.width(), expected.width());
            EXPECT_GE(box.height(), std::max(expected.height(), widget->fontMetrics().height()));
            EXPECT_LE(box.top(), expected.center().y());
            EXPECT_GE(box.bottom(), expected.center().y());
            if (container != &View()) {
                EXPECT_GE(box.top(), 0);
                EXPECT_LE(box.bottom(), container->height() - 1);
            }
        } else if (control->Kind() == forms::ControlKind::OptionButton ||
                   control->Kind() == forms::ControlKind::CheckBox) {
            // As wide as the caption needs, at least the model's box.
            EXPECT_EQ(widget->geometry().top(), expected.top());
            EXPECT_EQ(widget->height(), expected.height());
            EXPECT_TRUE(widget->geometry().contains(expected));
        } else {
            EXPECT_EQ(widget->geometry(), expected);
        }
        // Shown as drawn: the empty suggestion list of the start is Visible but covers nothing.
        EXPECT_EQ(!widget->isHidden(), control->Drawn());
    }
    EXPECT_TRUE(Form().List1.Visible());
    EXPECT_FALSE(View().WidgetOf(Form().List1)->isVisible());
    QWidget* label1 = View().WidgetOf(Form().Label1);
    EXPECT_FALSE(View().WidgetOf(Form().Combo1)->isVisible());
    EXPECT_EQ(label1->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(View().WidgetOf(Form().Picture8)->cursor().shape(), Qt::BitmapCursor);
    // The prompt is the entry's placeholder, never a second line over it.
    EXPECT_FALSE(View().WidgetOf(Form().Text11)->isVisible());
    EXPECT_EQ(WidgetOf<QLineEdit>(Form().Text1).placeholderText(),
              QString::fromStdString(Form().Text11.Text()));

    // "宋体" is a Song face through the shipped font configuration, not a sans fallback.
    const QString family = QFontInfo(label1->font()).family();
    EXPECT_TRUE(family == "AR PL UMing CN" || family == "Noto Serif CJK SC")
        << family.toStdString();

    // Activate put the focus on the search entry, in the model and on screen; the blank page
    // has reported its load.
    EXPECT_EQ(Form().Focus(), &Form().Text1);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::focusWidget() == View().WidgetOf(Form().Text1); }, kPatienceMs));
    EXPECT_EQ(Form().M_Dom, &Form().WebBrowser1);
}

TEST(DesktopStartup, FailureIsReportedAndNoWindowIsBuilt) {
    QTemporaryDir emptyProgramFolder;
    ASSERT_TRUE(emptyProgramFolder.isValid());
    DesktopSession session(emptyProgramFolder.path().toStdString());
    std::vector<std::string> reports;
    EXPECT_FALSE(session.Start([&](const std::string& message) { reports.push_back(message); }));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("ktrx02.dat"), std::string::npos) << reports[0];
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
    }
}

// A copy of the sample's databases in `programFolder`, its disease database opened for a test
// to damage.
void CopySampleAndOpenDiseases(const QTemporaryDir& programFolder, sqlite3*& database) {
    ASSERT_TRUE(programFolder.isValid());
    const QDir databases(ProgramFolder() + "/DB");
    ASSERT_TRUE(QDir(programFolder.path()).mkdir("DB"));
    for (const char* file : {"ktrx02.dat", "ktrx03.dat", "ktrx04.dat"}) {
        ASSERT_TRUE(QFile::copy(databases.filePath(file), programFolder.filePath("DB/") + file));
    }
    const QByteArray diseases = programFolder.filePath("DB/ktrx02.dat").toUtf8();
    ASSERT_EQ(sqlite3_open(diseases.constData(), &database), SQLITE_OK);
    // The name indexes need their collation when the schema is rewritten.
    zemorix::store::RegisterPinyinCollation(database);
}

// A query that fails ends the user's action with one message box, and the program goes on.
TEST(DesktopFailure, FailedQueryIsReportedWhereTheClickEntered) {
    QTemporaryDir programFolder;
    sqlite3* database = nullptr;
    ASSERT_NO_FATAL_FAILURE(CopySampleAndOpenDiseases(programFolder, database));
    // The department list passes the start-up check (its first row reads) and fails when the
    // module reads it whole.
    EXPECT_EQ(sqlite3_exec(database,
                           "alter table d_disease_category rename to departments;"
                           "create view d_disease_category as select id, case when id = "
                           "(select max(id) from departments) then abs(-9223372036854775808) "
                           "else name end as name from departments",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(database);

    DesktopSession session(programFolder.path().toStdString());
    ASSERT_TRUE(session.Start([](const std::string& message) { ADD_FAILURE() << message; }));
    session.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&session.View(), kPatienceMs));

    // Whatever message box comes up is read and closed.
    const std::vector<QString> boxes = MessageBoxesDuring(
        [&] { QTest::mouseClick(session.View().WidgetOf(session.Form().Label1), Qt::LeftButton); });

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].startsWith("Zemorixv2.1(2010)|查询失败：")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("integer overflow")) << boxes[0].toStdString();
    // The handler ended at the failing query; the window takes the next action. Rows reach the
    // handler as it reads them, so the departments before the failing row are listed.
    EXPECT_EQ(session.Form().Text12.Text(), "1");
    EXPECT_EQ(session.Form().Combo1.ListCount(), 18);
    session.Form().Text11.SetVisible(false);
    QTest::keyClicks(session.View().WidgetOf(session.Form().Text1), "ok");
    EXPECT_EQ(session.Form().Text1.Text(), "ok");
}

// A disease whose record cannot be read, chosen after another one: the message box, and then
// the page area holds a notice under the new name, never the page of the disease before it.
TEST(DesktopFailure, AFailedPageNeverLeavesThePageBeforeItUnderTheNewName) {
    QTemporaryDir programFolder;
    sqlite3* database = nullptr;
    ASSERT_NO_FATAL_FAILURE(CopySampleAndOpenDiseases(programFolder, database));
    // The second disease of the first department reads as far as its name, and fails when its
    // whole record is read for its page.
    const char* kSecond =
        "(select d.name from d_disease d join d_disease_category_relation r on r.disease_id = d.id "
        "where r.disease_category_id = (select id from d_disease_category order by rowid limit 1) "
        "order by d.name limit 1 offset 1)";
    std::string columns;
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(database, "select name from pragma_table_info('d_disease')", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string column = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        columns += (columns.empty() ? "" : ", ") +
                   (column == "prompt" ? "case when name = (select name from second) then "
                                         "abs(-9223372036854775808) else prompt end as prompt"
                                       : column);
    }
    sqlite3_finalize(statement);
    const std::string sql = "create table second as select " + std::string(kSecond) +
                            " as name; alter table d_disease rename to diseases; create view "
                            "d_disease as select " +
                            columns + " from diseases";
    ASSERT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(database);
    sqlite3_close(database);

    DesktopSession session(programFolder.path().toStdString());
    ASSERT_TRUE(session.Start([](const std::string& message) { ADD_FAILURE() << message; }));
    session.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&session.View(), kPatienceMs));
    WebPageView& page = *session.View().WebBrowser();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.BlankLoaded(); }, kPatienceMs));
    QTest::mouseClick(session.View().WidgetOf(session.Form().Label1), Qt::LeftButton);
    const QString first = QString::fromStdString(session.Form().List6.List(0));
    const QString second = QString::fromStdString(session.Form().List6.List(1));
    ASSERT_TRUE(PageShowsIn(page, first));

    auto* rows = qobject_cast<RowList*>(session.View().WidgetOf(session.Form().List6));
    ASSERT_NE(rows, nullptr);
    const std::vector<QString> boxes = MessageBoxesDuring([&] {
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRowRect(1).center());
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].contains("integer overflow")) << boxes[0].toStdString();
    EXPECT_EQ(QString::fromStdString(session.Form().Label10.Caption()), second);
    EXPECT_TRUE(PageShowsIn(page, QStringLiteral("所选的内容没有打开")));
    EXPECT_FALSE(PageTextOf(page).contains(first));
    SaveScreenshot(session.View(), "failed-page.png");
}

TEST_F(DesktopWindowTest, PageWrittenBeforeTheBlankPageLoadedIsShownOnceItHas) {
    // Start() has only asked for about:blank; the event loop has not run.
    ASSERT_FALSE(Page().BlankLoaded());
    Form().ShowHtmlPage(Form().WebBrowser1, "written early");
    ShowAndWait();
    EXPECT_EQ(WaitForPageText("written early"), "written early");
}

TEST_F(DesktopWindowTest, PagesAreWrittenIntoTheEngineAsTheyAre) {
    ShowAndWait();
    const std::string title =
        std::string(shell::PageTitleOpen) + "高血压病" + std::string(shell::PageTitleCloseShort);
    Form().ShowHtmlPage(Form().WebBrowser1, title);
    EXPECT_EQ(WaitForPageText("高血压病").trimmed(), "高血压病");
    const std::optional<QVariant> bold =
        Evaluate(Page(), "getComputedStyle(document.querySelector('span')).fontWeight");
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->toString(), "700");

    // Each page replaces the last one; nothing in the text can break out of the script.
    struct Case {
        std::string page;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"quote \" apostrophe ' backslash \\ end", "quote \" apostrophe ' backslash \\ end"},
        {"一行\r\n两行", "一行 两行"},
        {"<B>标记</B>显示为标记", "标记显示为标记"},
        {"before</script>after", "beforeafter"},
        {"sep\u2028arator \u2029 \t tab", "sep\u2028arator \u2029 tab"},
        {"\\u0041 stays six characters", "\\u0041 stays six characters"},
        {"", ""},
    };
    for (const Case& c : cases) {
        Form().ShowHtmlPage(Form().WebBrowser1, c.page);
        EXPECT_EQ(WaitForPageText(c.shown), c.shown) << c.page;
    }
}

// A right click on the page shows the window's menu, never the engine's (which would offer to
// navigate, save or inspect): copy, select all, find, print, save as PDF. The page's own
// handler is still told (and can do nothing with it: no script of the page runs).
TEST_F(DesktopWindowTest, PageShowsOnlyTheWindowsMenu) {
    ShowAndWait();
    Form().ShowHtmlPage(Form().WebBrowser1, "<P>右键这里</P>");
    ASSERT_EQ(WaitForPageText("右键这里").trimmed(), "右键这里");
    // Count the right-clicks that reach the page, so the check below is not vacuous.
    ASSERT_TRUE(Evaluate(Page(),
                         "window.menus = 0; document.addEventListener('contextmenu', "
                         "() => { window.menus += 1; }); true"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Page().focusProxy() != nullptr; }, kPatienceMs));
    const QStringList expected{QStringLiteral("复制"), QStringLiteral("全选"),
                               QStringLiteral("查找"), QStringLiteral("打印"),
                               QStringLiteral("另存为 PDF")};
    ShownMenus shown;

    QTest::mouseClick(Page().focusProxy(), Qt::RightButton, {}, QPoint(30, 20));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<QVariant> menus = Evaluate(Page(), "window.menus");
            return menus && menus->toInt() == 1;
        },
        kPatienceMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.menus.size() == 1; }, kPatienceMs));
    EXPECT_EQ(shown.menus.back(), expected);
    QTest::qWait(200);
    EXPECT_EQ(shown.menus.size(), 1u);  // no menu of the engine's besides
}

TEST_F(DesktopWindowTest, FocusInThePageGoesToTheSearchButton) {
    ShowAndWait();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Page().focusProxy() != nullptr; }, kPatienceMs));
    std::vector<std::string> focusSeen;
    Form().WebBrowser1.GotFocus = [&, modelHandler = Form().WebBrowser1.GotFocus] {
        focusSeen.push_back("WebBrowser1");
        modelHandler();
    };

    Page().focusProxy()->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::focusWidget() == View().WidgetOf(Form().Picture3); },
        kPatienceMs));
    EXPECT_EQ(focusSeen, std::vector<std::string>{"WebBrowser1"});
    EXPECT_EQ(Form().Focus(), &Form().Picture3);
}

TEST_F(DesktopWindowTest, NavigationClickEntersTheDiseaseModule) {
    ShowAndWait();
    QTest::mouseClick(View().WidgetOf(Form().Label1), Qt::LeftButton);
    ASSERT_EQ(Form().Text12.Text(), "1");

    // The module widened the window; from now on the user's minimum applies.
    EXPECT_TRUE(QTest::qWaitFor([&] { return View().size() == QSize(801, 624); }, kPatienceMs))
        << View().width() << "x" << View().height();
    EXPECT_EQ(View().minimumSize(), QSize(412, 520));
    EXPECT_EQ(Form().Width(), 12136);

    auto& combo = WidgetOf<QComboBox>(Form().Combo1);
    auto& diseases = WidgetOf<RowList>(Form().List6);
    EXPECT_TRUE(combo.isVisible());
    ASSERT_GE(Form().Combo1.ListCount(), 2);
    ASSERT_EQ(combo.count(), Form().Combo1.ListCount());
    EXPECT_EQ(combo.currentIndex(), Form().Combo1.ListIndex());
    ASSERT_GE(diseases.count(), 1);
    ASSERT_EQ(diseases.count(), Form().List6.ListCount());
    EXPECT_EQ(diseases.currentRow(), Form().List6.ListIndex());
    // The first disease's page is in the engine.
    const QString first = QString::fromStdString(Form().List6.Text());
    EXPECT_TRUE(QTest::qWaitFor([&] { return PageText().contains(first); }, kPatienceMs));

    // A click on a row raises Click every time, also on the row already selected.
    int clicks = 0;
    Form().List6.Click = [&, modelHandler = Form().List6.Click] {
        ++clicks;
        modelHandler();
    };
    const int row = diseases.count() - 1;
    const QPoint rowCentre = diseases.visualRowRect(row).center();
    QTest::mouseClick(diseases.viewport(), Qt::LeftButton, {}, rowCentre);
    EXPECT_EQ(Form().List6.ListIndex(), row);
    EXPECT_EQ(diseases.currentRow(), row);
    QTest::mouseClick(diseases.viewport(), Qt::LeftButton, {}, rowCentre,
                      QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(clicks, 2);
    const QString chosen = QString::fromStdString(Form().List6.Text());
    EXPECT_TRUE(QTest::qWaitFor([&] { return PageText().contains(chosen); }, kPatienceMs));

    // The keyboard in the drop-down chooses the next department; the list follows the model.
    combo.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form().Focus() == &Form().Combo1; }, kPatienceMs));
    const std::string firstDepartmentId = Form().Text14.Text();
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(Form().Combo1.ListIndex(), 1);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_NE(Form().Text14.Text(), firstDepartmentId);
    ASSERT_EQ(diseases.count(), Form().List6.ListCount());
    for (int i = 0; i < diseases.count(); ++i) {
        EXPECT_EQ(diseases.itemText(i).toStdString(), Form().List6.List(i));
    }
}

TEST_F(DesktopWindowTest, UserResizeStopsAtTheMinimumAndRaisesResize) {
    ShowAndWait();
    QTest::mouseClick(View().WidgetOf(Form().Label1), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return View().size() == QSize(801, 624); }, kPatienceMs));
    int resizes = 0;
    Form().ResizeEvent = [&, modelHandler = Form().ResizeEvent] {
        ++resizes;
        modelHandler();
    };

    View().resize(200, 200);  // as a drag of the frame would
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form().Width() == 420 * 15; }, kPatienceMs));
    EXPECT_EQ(Form().Height(), 550 * 15);
    EXPECT_EQ(View().size(), QSize(412, 520));
    EXPECT_EQ(resizes, 1);

    View().resize(700, 600);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form().Width() == 700 * 15 + 120; }, kPatienceMs));
    EXPECT_EQ(Form().Height(), 600 * 15 + 450);
    EXPECT_EQ(resizes, 2);

    // The model may go below the user's minimum; the window follows and nothing echoes back.
    Form().Resize(6240, 8205);
    EXPECT_TRUE(QTest::qWaitFor([&] { return View().size() == QSize(408, 517); }, kPatienceMs));
    QTest::qWait(100);
    EXPECT_EQ(Form().Width(), 6240);
    EXPECT_EQ(Form().Height(), 8205);
    EXPECT_EQ(resizes, 3);
}

TEST_F(DesktopWindowTest, MinimizeRestoreAndCloseReachTheModel) {
    ShowAndWait();
    View().showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form().State() == forms::WindowState::Minimized; },
                                kPatienceMs));
    View().showNormal();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Form().State() == forms::WindowState::Normal; }, kPatienceMs));
    ASSERT_TRUE(Form().Visible());
    EXPECT_TRUE(View().close());
    EXPECT_FALSE(Form().Visible());
}

TEST_F(DesktopWindowTest, KeysInTheFocusedControlReachTheModel) {
    ShowAndWait();
    auto& entry = WidgetOf<QLineEdit>(Form().Text1);
    // Lift the hint that lies over the entry, as the model will on its own later.
    Form().Text11.SetVisible(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry.hasFocus(); }, kPatienceMs));

    std::vector<std::string> events;
    Form().Text1.KeyDown = [&](int& keyCode) {
        events.push_back("down " + std::to_string(keyCode));
    };
    Form().Text1.KeyPress = [&](int& keyAscii) {
        events.push_back("press " + std::to_string(keyAscii));
        if (keyAscii == '[') {
            keyAscii = 0;  // refused, as the search entry refuses brackets
        }
    };
    std::vector<std::string> changes;
    Form().Text1.Change = [&] { changes.push_back(Form().Text1.Text()); };

    struct Case {
        Qt::Key key;
        std::vector<std::string> events;
    };
    for (const Case& c : std::vector<Case>{{Qt::Key_Return, {"down 13", "press 13"}},
                                           {Qt::Key_Up, {"down 38"}},
                                           {Qt::Key_Down, {"down 40"}}}) {
        events.clear();
        QTest::keyClick(&entry, c.key);
        EXPECT_EQ(events, c.events) << c.key;
    }

    events.clear();
    QTest::keyClicks(&entry, "a[b");
    // '[' has no key code of its own here: it only types.
    EXPECT_EQ(events,
              (std::vector<std::string>{"down 65", "press 97", "press 91", "down 66", "press 98"}));
    EXPECT_EQ(Form().Text1.Text(), "ab");
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab"}));

    // Text set by the model shows in the widget and does not come back as typing.
    Form().Text1.SetText("高血压");
    EXPECT_EQ(entry.text(), QStringLiteral("高血压"));
    QTest::qWait(20);
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "高血压"}));
}

TEST_F(DesktopWindowTest, MouseMovesGoToTheControlUnderThePointer) {
    ShowAndWait();
    int overLabel = 0;
    int overBanner = 0;
    int overBackground = 0;
    Form().Label1.MouseMove = [&] { ++overLabel; };
    Form().Picture1.MouseMove = [&] { ++overBanner; };
    Form().MouseMove = [&] { ++overBackground; };

    QWidget* label1 = View().WidgetOf(Form().Label1);
    QTest::mouseMove(label1, QPoint(10, 8));
    EXPECT_TRUE(QTest::qWaitFor([&] { return overLabel > 0; }, kPatienceMs));
    EXPECT_EQ(overBanner, 0);
    EXPECT_EQ(overBackground, 0);

    const int labelMoves = overLabel;
    QWidget* banner = View().WidgetOf(Form().Picture1);
    const std::optional<QPoint> bareBanner = BarePoint(*banner);
    ASSERT_TRUE(bareBanner) << "the banner is covered";
    QTest::mouseMove(banner, *bareBanner);
    EXPECT_TRUE(QTest::qWaitFor([&] { return overBanner > 0; }, kPatienceMs));
    const std::optional<QPoint> background = BarePoint(View());
    ASSERT_TRUE(background) << "no bare window to move over";
    QTest::mouseMove(&View(), *background);
    EXPECT_TRUE(QTest::qWaitFor([&] { return overBackground > 0; }, kPatienceMs));
    EXPECT_EQ(overLabel, labelMoves);

    // What the hover handlers change shows at once.
    Form().Label1.SetForeColor(forms::Rgb(255, 0, 0));
    Form().Label1.SetFontUnderline(true);
    EXPECT_EQ(label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(label1->font().underline());
    Form().Picture3.SetBackColor(shell::kHoverBlue);
    EXPECT_EQ(View().WidgetOf(Form().Picture3)->palette().color(QPalette::Window),
              QColor(0, 87, 210));
}

TEST_F(DesktopWindowTest, OptionAndCheckButtonsShowTheModelsValue) {
    ShowAndWait();
    Form().List1.SetVisible(false);  // as after a search: the suggestions lie over the tabs
    auto& option1 = WidgetOf<QRadioButton>(Form().Option1);
    auto& option2 = WidgetOf<QRadioButton>(Form().Option2);
    int option2Clicks = 0;
    Form().Option2.Click = [&] { ++option2Clicks; };

    QTest::mouseClick(&option1, Qt::LeftButton);
    QTest::mouseClick(&option2, Qt::LeftButton);
    EXPECT_TRUE(Form().Option2.Value());
    EXPECT_FALSE(Form().Option1.Value());
    EXPECT_TRUE(option2.isChecked());
    EXPECT_FALSE(option1.isChecked());
    // Clicking the selected button raises Click again and leaves it selected.
    QTest::mouseClick(&option2, Qt::LeftButton, {}, QPoint(),
                      QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(option2Clicks, 2);
    EXPECT_TRUE(option2.isChecked());

    // A handler that takes the tick back is what the box shows.
    Form().Check1.Move(120, 3300, 1575, 255);  // into the narrow start window
    Form().Check1.SetVisible(true);
    auto& check = WidgetOf<QCheckBox>(Form().Check1);
    Form().Check1.Click = [&] {
        if (Form().Check1.Value() == 1) {
            Form().Check1.SetValue(0);
        }
    };
    QTest::mouseClick(&check, Qt::LeftButton);
    EXPECT_EQ(Form().Check1.Value(), 0);
    EXPECT_FALSE(check.isChecked());
}

TEST_F(DesktopWindowTest, ListViewDoubleClickSelectsThenRaisesDblClick) {
    ShowAndWait();
    Form().List1.SetVisible(false);  // as after a search: the suggestions lie over the panel
    for (const char* term : {"阿司匹林", "硝苯地平", "卡托普利"}) {
        Form().ListView1.AddItem(term);
    }
    Form().ListView1.Move(120, 1800, 3615, 2000);  // into the narrow start window
    Form().ListView1.SetVisible(true);
    auto& panel = WidgetOf<RowList>(Form().ListView1);
    ASSERT_EQ(panel.count(), 3);
    EXPECT_EQ(panel.currentRow(), 0);  // the first item added is selected
    std::vector<std::string> opened;
    Form().ListView1.DblClick = [&] { opened.push_back(Form().ListView1.SelectedText()); };

    QTest::mouseDClick(panel.viewport(), Qt::LeftButton, {}, panel.visualRowRect(2).center());
    EXPECT_EQ(Form().ListView1.SelectedIndex(), 2);
    EXPECT_EQ(opened, std::vector<std::string>{"卡托普利"});
}

// A size that the model chose comes back as the same twips: the module's 12136 twips show as
// 801 pixels, which would read back as 12135 and hide the module panel.
TEST_F(DesktopWindowTest, ModuleSizeSurvivesMaximiseAndRestore) {
    ShowAndWait();
    QTest::mouseClick(View().WidgetOf(Form().Label1), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return View().size() == QSize(801, 624); }, kPatienceMs));

    View().showMaximized();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Form().State() == forms::WindowState::Maximized && Form().Width() != 12136; },
        kPatienceMs));
    View().showNormal();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Form().State() == forms::WindowState::Normal && View().width() == 801; },
        kPatienceMs));
    QTest::qWait(50);
    EXPECT_EQ(Form().Width(), 12136);
    EXPECT_EQ(Form().Height(), 9810);
    EXPECT_TRUE(Form().Combo1.Visible());
    EXPECT_TRUE(View().WidgetOf(Form().Combo1)->isVisible());

    // Dragging only the bottom edge keeps the width the model chose.
    View().resize(801, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form().Height() == 700 * 15 + 450; }, kPatienceMs));
    EXPECT_EQ(Form().Width(), 12136);
    EXPECT_TRUE(Form().Combo1.Visible());
}

// A left press on the banner moves the window with the pointer; the window system carries the
// move where it can, and the window follows the pointer itself where it cannot (offscreen).
TEST_F(DesktopWindowTest, LeftPressOnTheBannerDragsTheWindow) {
    ShowAndWait();
    std::vector<bool> requests;
    QObject::connect(&View().Drag(), &WindowDrag::SystemMoveRequested,
                     [&](bool carried) { requests.push_back(carried); });
    QWidget* banner = View().WidgetOf(Form().Picture1);
    const std::optional<QPoint> grip = BarePoint(*banner);
    ASSERT_TRUE(grip) << "the banner is covered";

    struct Case {
        const char* name;
        QWidget* widget;
        QPoint at;
        Qt::MouseButton button;
        bool drags;
    };
    const Case cases[] = {
        {"right button on the banner", banner, *grip, Qt::RightButton, false},
        {"left button on a navigation label", View().WidgetOf(Form().Label3), QPoint(8, 8),
         Qt::LeftButton, false},
        {"left button on the banner", banner, *grip, Qt::LeftButton, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        const QPoint before = View().pos();
        QTest::mousePress(c.widget, c.button, {}, c.at);
        QTest::mouseMove(c.widget, c.at + QPoint(30, 20));
        // Released where it went down: the window moved under the pointer.
        QTest::mouseRelease(c.widget, c.button, {}, c.drags ? c.at : c.at + QPoint(30, 20));
        if (!c.drags) {
            QTest::qWait(50);
            EXPECT_TRUE(requests.empty());
            EXPECT_EQ(View().pos(), before);
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        if (requests[0]) {
            GTEST_SKIP() << "the window system carries the move; checked by hand under X";
        }
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return View().pos() == before + QPoint(30, 20); }, kPatienceMs));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Form().Left() == View().x() * 15 && Form().Top() == View().y() * 15; },
            kPatienceMs));
    }
}

}  // namespace
}  // namespace zemorix::desktop
