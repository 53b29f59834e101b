// The banner's menu button: it lists the window's own commands (from the window's list, as it
// is when the menu opens) and the desktop's with their keys, runs what is chosen as its keys
// do, opens from the keyboard and the mouse, and lies in the banner's free area.
#define QTEST_QPA_MOUSE_HANDLING
#include <QAction>
#include <QMenu>
#include <QTimer>

#include "desktop/command_menu.h"
#include "desktop/window_view.h"
#include "screen_check.h"
#include "session_fixture.h"

namespace zemorix::desktop {
namespace {

class CommandMenuTest : public SessionTest {
  protected:
    void SetUp() override { StartSession(); }

    CommandMenu& Button() { return session_->Menu(); }
    QMenu& Menu() { return Button().Menu(); }
    bool MenuOpens() {
        return QTest::qWaitFor([&] { return Menu().isVisible(); }, kPatienceMs);
    }
    void CloseMenu() {
        Menu().close();
        View().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&View(), kPatienceMs));
    }
    // The entries as the menu shows them ("title\tkeys"); a separator as "-".
    QStringList Entries() {
        QStringList entries;
        for (const QAction* action : Menu().actions()) {
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return entries;
    }
    QAction* EntryNamed(const QString& title) {
        for (QAction* action : Menu().actions()) {
            if (action->text().startsWith(title + '\t')) {
                return action;
            }
        }
        ADD_FAILURE() << "no entry " << title.toStdString() << " in "
                      << Entries().join(" | ").toStdString();
        return nullptr;
    }
};

TEST_F(CommandMenuTest, ListsTheWindowsCommandsFromItsListThenTheDesktopsWithTheirKeys) {
    Press(Qt::Key_F10);
    ASSERT_TRUE(MenuOpens());
    QStringList expected;
    for (const forms::Shortcut& shortcut : Form().Shortcuts) {
        expected << Q(shortcut.title) + '\t' + Q(shortcut.keys);
    }
    ASSERT_TRUE(expected.contains(QStringLiteral("快捷键一览\tF1")));
    expected << QStringLiteral("-") << QStringLiteral("在页面中查找\tCtrl+F")
             << QStringLiteral("放大页面\tCtrl++") << QStringLiteral("缩小页面\tCtrl+-")
             << QStringLiteral("恢复页面原始大小\tCtrl+0") << QStringLiteral("打印页面…\tCtrl+P")
             << QStringLiteral("将页面另存为 PDF…\tCtrl+Shift+S");
    // Then the data's commands, which have no key.
    expected << QStringLiteral("-") << QStringLiteral("导入数据…")
             << QStringLiteral("恢复上一版数据") << QStringLiteral("关于");
    EXPECT_EQ(Entries(), expected);
    CloseMenu();

    // A command the window gains is listed the next time, and runs in the model when chosen.
    int ran = 0;
    Form().Shortcuts.push_back({"new-command", "Ctrl+Alt+T", "新命令", [&ran] { ++ran; }});
    Press(Qt::Key_M, Qt::AltModifier);
    ASSERT_TRUE(MenuOpens());
    QAction* added = EntryNamed(QStringLiteral("新命令"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->text(), QStringLiteral("新命令\tCtrl+Alt+T"));
    added->trigger();
    Menu().close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran == 1; }, kPatienceMs));
}

TEST_F(CommandMenuTest, ClickedItOpensAndWhatIsChosenRunsAsItsKeysDo) {
    QTest::mouseClick(&Button(), Qt::LeftButton);
    ASSERT_TRUE(MenuOpens());
    // Under the button, within the window.
    const QRect menu = Menu().geometry();
    EXPECT_GE(menu.top(), Button().mapToGlobal(QPoint(0, Button().height())).y());
    EXPECT_LE(menu.right(), View().frameGeometry().right());

    // The key list, chosen from the menu: its window names the menu's keys and the printing
    // keys. (The command runs once the menu has closed: the window is looked for meanwhile.)
    QAction* keys = EntryNamed(QStringLiteral("快捷键一览"));
    ASSERT_NE(keys, nullptr);
    bool listed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<WindowView*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isActiveWindow() ||
            !dialog->WebBrowser()->BlankLoaded()) {
            return;
        }
        watch.stop();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("快捷键一览"));
        for (const char* key : {"F10、Alt+M", "Ctrl+P", "Ctrl+Shift+S"}) {
            EXPECT_TRUE(PageShowsIn(*dialog->WebBrowser(), QString::fromUtf8(key))) << key;
        }
        dialog->close();
        listed = true;
    });
    watch.start(20);
    keys->trigger();
    Menu().close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed; }, kPatienceMs));

    // Zoom in from the menu: the page's zoom, as Ctrl++ sets it.
    Press(Qt::Key_F10);
    ASSERT_TRUE(MenuOpens());
    QAction* zoomIn = EntryNamed(QStringLiteral("放大页面"));
    ASSERT_NE(zoomIn, nullptr);
    zoomIn->trigger();
    Menu().close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Page().Zoom() > 1.0; }, kPatienceMs));
}

// The button stands in the banner's free area at every width: it covers no navigation entry
// and none covers it (the screen check holds it to that), and it never takes the focus.
TEST_F(CommandMenuTest, LiesInTheBannersFreeAreaAtEveryWidth) {
    const QWidget& banner = *View().WidgetOf(Form().Picture1);
    EXPECT_EQ(Button().parentWidget(), &banner);
    EXPECT_EQ(Button().focusPolicy(), Qt::NoFocus);
    for (const auto& [width, height] : {std::pair{6240, 8205}, {15000, 10500}, {8400, 9000}}) {
        Form().UserResize(width, height);
        QTest::qWait(30);
        const QString step = QStringLiteral("%1 x %2").arg(width).arg(height);
        const QStringList unseen = UnseenControls(View());
        EXPECT_TRUE(unseen.isEmpty())
            << step.toStdString() << ": " << unseen.join("; ").toStdString();
        const QRect button = Button().geometry();
        EXPECT_TRUE(banner.rect().contains(button)) << step.toStdString();
        EXPECT_EQ(button.right(), banner.width() - 7) << step.toStdString();
        for (const forms::Label* entry : {&Form().Label1, &Form().Label3, &Form().Label7,
                                          &Form().Label4, &Form().Label5, &Form().Label6}) {
            EXPECT_FALSE(View().WidgetOf(*entry)->geometry().intersects(button))
                << step.toStdString() << " " << entry->Name();
        }
    }
    // Restacked by the model (the banner picture over the entries), the button stays on top.
    Form().Image1.BringToFront();
    EXPECT_EQ(banner.children().constLast(), &Button());
    for (const QString& line : UnseenControls(View())) {
        EXPECT_FALSE(line.startsWith(Button().objectName())) << line.toStdString();
    }
}

}  // namespace
}  // namespace zemorix::desktop
