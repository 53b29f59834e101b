// The main window on a real X server with a window manager (real_window.sh starts Xvfb and
// openbox): what only a real display shows. The pointer moves and clicks through the server
// (XTest, x_server.h), the clipboard is the server's, and the frame is the one the window manager
// draws, read back from the server. Tests named ...AtTwiceTheScale run with QT_SCALE_FACTOR=2 on a
// 1920 × 1080 screen. With ZEMORIX_SCREENSHOT_DIR set, the screen is saved there as page-menu.png
// and start-200.png.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "session_fixture.h"
#include "x_server.h"

namespace zemorix::desktop {
namespace {

std::string Described(const XServer::Box& box) {
    return std::to_string(box.width) + "×" + std::to_string(box.height) + " at " +
           std::to_string(box.left) + "," + std::to_string(box.top);
}

class RealWindowTest : public SessionTest {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb") || !server_.Open()) {
            GTEST_SKIP() << "needs an X server (tests/gui/real_window.sh)";
        }
    }
    // A point of `widget`, in the server's screen pixels.
    static QPoint OnScreen(const QWidget& widget, QPoint at) {
        return widget.mapToGlobal(at) * widget.devicePixelRatioF();
    }
    void MoveTo(QPoint at) {
        server_.MoveTo(at.x(), at.y());
        QTest::qWait(40);
    }
    void ClickAt(QPoint at, int button = 1) {
        MoveTo(at);
        server_.Click(button);
        QTest::qWait(100);
    }
    QString Clipboard() const { return QGuiApplication::clipboard()->text(); }
    // With ZEMORIX_SCREENSHOT_DIR set, saves the part of the screen around the main window
    // there, its frame and what is open over it included, as `name`.
    void SaveScreen(const char* name, QRect also = {}) {
        const QString folder = qEnvironmentVariable("ZEMORIX_SCREENSHOT_DIR");
        if (folder.isEmpty()) {
            return;
        }
        QTest::qWait(300);
        const QRect area = View().frameGeometry().united(also).adjusted(-8, -8, 8, 8);
        EXPECT_TRUE(View()
                        .screen()
                        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                        .save(QDir(folder).filePath(QString::fromUtf8(name))));
    }
    // Waits until the window manager has framed the main window; its frame then.
    XServer::Box Frame() {
        (void)QTest::qWaitFor([&] { return server_.FrameOf(View().winId()).valid; }, kPatienceMs);
        QTest::qWait(500);  // the window settles where the program puts it
        return server_.FrameOf(View().winId());
    }

    XServer server_;
};

// What the user copies out of a page stays copied: the pointer crossing the window's background
// and a click into the page run the windows' clearing, and the copy is still there. The page's
// menu copies too, and offers only what its keys do.
TEST_F(RealWindowTest, WhatTheUserCopiesStaysCopiedAndThePageMenuCopiesToo) {
    StartSession();
    Press(Qt::Key_1, Qt::AltModifier);
    const QString disease = Q(Form().List6.Text());
    ASSERT_TRUE(PageShows(disease));

    // A click into the page (the focus goes to the search button), then Ctrl+A, Ctrl+C.
    ClickAt(OnScreen(Page(), QPoint(Page().width() / 2, Page().height() / 2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form().Focus() == &Form().Picture3; }, kPatienceMs));
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Clipboard().contains(disease); }, kPatienceMs))
        << "Ctrl+A, Ctrl+C copied " << Clipboard().left(80).toStdString();
    const QString copied = Clipboard();

    // Over the bottom bar (its contact line shows), then over the background, which resets the
    // feedback and clears what the program owns: the contact line goes, the copy stays.
    const QWidget& bar = *View().WidgetOf(Form().Picture2);
    MoveTo(OnScreen(bar, QPoint(bar.width() / 2, bar.height() / 2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form().Label17.Visible(); }, kPatienceMs));
    const std::optional<QPoint> background = BarePoint(View());
    ASSERT_TRUE(background.has_value());
    for (int step = 0; step < 5; ++step) {
        MoveTo(OnScreen(View(), *background + QPoint(step, step)));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form().Label17.Visible(); }, kPatienceMs))
        << "the pointer never reached the background";
    EXPECT_EQ(Clipboard(), copied);
    // A click into the page gives the focus to the search button and clears once more.
    Form().SetFocus(Form().Text1);
    ClickAt(OnScreen(Page(), QPoint(Page().width() / 2, Page().height() / 2)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form().Focus() == &Form().Picture3; }, kPatienceMs));
    EXPECT_EQ(Clipboard(), copied);

    // A right click on the page: the window's menu, never the engine's.
    QGuiApplication::clipboard()->clear();
    ClickAt(OnScreen(Page(), QPoint(Page().width() / 2, Page().height() / 3)), 3);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
        kPatienceMs))
        << "no menu";
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        entries << action->text() + QStringLiteral("\t") +
                       action->shortcut().toString(QKeySequence::PortableText);
    }
    EXPECT_EQ(entries, (QStringList{QStringLiteral("复制\tCtrl+C"), QStringLiteral("全选\tCtrl+A"),
                                    QStringLiteral("查找\tCtrl+F"), QStringLiteral("打印\tCtrl+P"),
                                    QStringLiteral("另存为 PDF\tCtrl+Shift+S")}));
    menu->actions().at(1)->trigger();  // 全选
    menu->close();
    ClickAt(OnScreen(Page(), QPoint(Page().width() / 2, Page().height() / 3)), 3);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
        kPatienceMs));
    ASSERT_TRUE(menu->actions().at(0)->isEnabled());
    SaveScreen("page-menu.png", menu->geometry());
    menu->actions().at(0)->trigger();  // 复制
    menu->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Clipboard().contains(disease); }, kPatienceMs));
    EXPECT_TRUE(PageShows(disease));  // the menu navigated nowhere
}

// At twice the scale on a 1920 × 1080 screen the start window is taller than the screen's free
// area: the whole frame, title bar included, lies on the screen all the same, at a first start
// and at a start with the place the user left it in.
TEST_F(RealWindowTest, TheWholeFrameLiesOnTheScreenAtEveryStartAtTwiceTheScale) {
    const XServer::Box screen = server_.Screen();
    StartSession();
    XServer::Box frame = Frame();
    ASSERT_TRUE(frame.valid) << "no frame from the window manager";
    EXPECT_TRUE(screen.Contains(frame)) << "the frame is " << Described(frame);
    SaveScreen("start-200.png");
    session_.reset();

    // The size and place the user left it in last time: the top left corner, a large window.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    DesktopPreferences preferences(folder.filePath(QStringLiteral("zemorix.conf")));
    preferences.SetMainWindowPlace({QSize(900, 600), QPoint(0, 0), false});
    StartSession(&preferences);
    frame = Frame();
    ASSERT_TRUE(frame.valid);
    EXPECT_TRUE(screen.Contains(frame)) << "the frame is " << Described(frame);
}

}  // namespace
}  // namespace zemorix::desktop
