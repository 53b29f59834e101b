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
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "session_fixture.h"
#include "special/form3.h"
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

    // Runs `whileOpen` from inside the dialog's own event loop once the dialog is active and its
    // blank page has loaded, then closes the dialog (the click that opens it comes through the
    // server, at whatever turn of the event loop it arrives). Returns at once.
    static void WhenDialogOpens(std::function<void(WindowView&)> whileOpen, bool& closed) {
        closed = false;
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, whileOpen, &closed] {
            auto* dialog = qobject_cast<WindowView*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isActiveWindow() ||
                !dialog->WebBrowser()->BlankLoaded()) {
                return;
            }
            poll->stop();
            poll->deleteLater();
            whileOpen(*dialog);
            dialog->close();
            closed = true;
        });
        poll->start(10);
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

// A look-up window keeps its view between openings. Opened again at once after it showed a
// page, no frame of it shows that page, not even the first one before its own empty page: the
// screen is read where the page shows, as fast as the server answers, while the window opens.
TEST_F(RealWindowTest, ALookUpWindowOpenedAgainShowsNothingOfTheLastOpening) {
    StartSession();
    const special::Form3& form3 = session_->Program().Form3();
    QWidget& link = WidgetOf(Form().Label6);
    XServer::Box area;                 // where the look-up window's page shows, on the screen
    std::vector<unsigned long> shown;  // what the screen showed there of the last page
    const auto search = [&](WindowView& view) {
        Commit(view.WidgetOf(form3.Text1), QStringLiteral("阿莫西林"));
        QTest::mouseClick(view.WidgetOf(form3.Label11), Qt::LeftButton);
        EXPECT_TRUE(PageShowsIn(*view.WebBrowser(), QStringLiteral("阿莫西林胶囊")));
        QTest::qWait(300);  // the page reaches the screen
        const QWidget& page = *view.WebBrowser();
        const QPoint at = OnScreen(page, QPoint(0, 0));
        const QPoint end = OnScreen(page, QPoint(page.width(), page.height()));
        area = {at.x(), at.y(), end.x() - at.x(), end.y() - at.y(), true};
        shown = server_.PixelsOf(area);
    };
    const auto inkOf = [](const std::vector<unsigned long>& pixels) {
        return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(),
                                                 [](unsigned long p) { return p != 0xffffffUL; }));
    };
    bool closed = false;
    MoveTo(OnScreen(link, link.rect().center()));
    WhenDialogOpens(search, closed);
    ClickAt(OnScreen(link, link.rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, kPatienceMs)) << "no window opened";
    ASSERT_TRUE(area.valid);

    for (int opening = 1; opening <= 3; ++opening) {
        const std::vector<unsigned long> last = shown;
        const size_t ink = inkOf(last);
        ASSERT_GT(ink, 0u) << "the page never showed";
        // What lies there while the window is closed: shown until the window is drawn.
        QTest::qWait(100);
        const std::vector<unsigned long> behind = server_.PixelsOf(area);
        std::atomic<bool> stop{false};
        int stale = 0;
        int blank = 0;
        std::thread watcher([&, where = area] {
            XServer reader;
            while (!stop) {
                const std::vector<unsigned long> pixels = reader.PixelsOf(where);
                if (pixels.size() != last.size() || pixels == behind) {
                    continue;
                }
                size_t same = 0;
                for (size_t i = 0; i < pixels.size(); ++i) {
                    same += pixels[i] == last[i] && last[i] != 0xffffffUL ? 1 : 0;
                }
                stale += same * 2 > ink ? 1 : 0;  // most of the last page's ink is there again
                blank += inkOf(pixels) == 0 ? 1 : 0;
            }
        });
        WhenDialogOpens(
            [&](WindowView& view) {
                QTest::qWait(500);  // the frames of the opening reach the screen
                stop = true;
                EXPECT_TRUE(PageTextOf(*view.WebBrowser()).isEmpty());
                search(view);
            },
            closed);
        ClickAt(OnScreen(link, link.rect().center()));
        const bool opened = QTest::qWaitFor([&] { return closed; }, kPatienceMs);
        stop = true;
        watcher.join();
        ASSERT_TRUE(opened) << "opening " << opening;
        EXPECT_EQ(stale, 0) << "opening " << opening << " showed the last opening's page";
        EXPECT_GT(blank, 0) << "opening " << opening << " never showed its empty page there";
    }
}

}  // namespace
}  // namespace zemorix::desktop
