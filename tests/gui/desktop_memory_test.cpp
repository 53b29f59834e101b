// What the desktop keeps between runs (the zoom of the pages, the size and place the user gave
// the main window) and where it puts the window on the screen; none of it changes what the
// model computes. With ZEMORIX_SCREENSHOT_DIR set, the window is saved there as
// zoomed-page.png.
#define QTEST_QPA_MOUSE_HANDLING
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cmath>

#include "modal_dialog.h"
#include "session_fixture.h"

namespace zemorix::desktop {
namespace {

class DesktopMemoryTest : public SessionTest {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    // Ends the run as the user does, closing the main window.
    void CloseSession() {
        View().close();
        session_.reset();
    }

    QTemporaryDir folder_;
    DesktopPreferences preferences_{folder_.filePath("zemorix.conf")};
};

TEST_F(DesktopMemoryTest, ZoomKeysAndTheWheelZoomThePageAndTheZoomIsKept) {
    StartSession(&preferences_);
    // A look-up window opened once at the zoom of the start; its view is kept for the next.
    const auto openLookUp = [&](double zoom) {
        EXPECT_TRUE(WithModalDialog(
            [&] { QTest::mouseClick(View().WidgetOf(Form().Label6), Qt::LeftButton); },
            [zoom](WindowView& dialog) { EXPECT_DOUBLE_EQ(dialog.WebBrowser()->Zoom(), zoom); },
            kPatienceMs));
    };
    openLookUp(1.0);
    Press(Qt::Key_1, Qt::AltModifier);
    ASSERT_TRUE(PageShows(Q(Form().List6.Text())));

    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        double zoom;
    };
    for (const Step& step : {Step{Qt::Key_Plus, Qt::ControlModifier, 1.1},
                             Step{Qt::Key_Equal, Qt::ControlModifier, 1.25},
                             Step{Qt::Key_Minus, Qt::ControlModifier, 1.1},
                             Step{Qt::Key_0, Qt::ControlModifier, 1.0}}) {
        Press(step.key, step.modifiers);
        EXPECT_DOUBLE_EQ(Page().Zoom(), step.zoom) << step.key;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return std::abs(Page().zoomFactor() - step.zoom) < 1e-6; }, kPatienceMs));
    }
    // Ctrl and the wheel over the page, as the engine's own widget receives them.
    ASSERT_NE(Page().focusProxy(), nullptr);
    const QPointF at(40, 40);
    QWheelEvent wheel(at, Page().focusProxy()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Page().focusProxy(), &wheel);
    EXPECT_DOUBLE_EQ(Page().Zoom(), 1.1);

    Press(Qt::Key_Equal, Qt::ControlModifier);
    Press(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(Page().Zoom(), 1.5);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(PageValue("window.devicePixelRatio").toDouble() - 1.5) < 0.01; },
        kPatienceMs));
    Screenshot("zoomed-page.png");
    // The look-up window opens again at the zoom the user chose since.
    openLookUp(1.5);

    // The next run's pages open at the zoom the user left.
    CloseSession();
    StartSession(&preferences_);
    EXPECT_DOUBLE_EQ(Page().Zoom(), 1.5);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return std::abs(Page().zoomFactor() - 1.5) < 1e-6; }, kPatienceMs));
}

// The size and place the user gave the window come back at the next run as the user's own
// resize and move, after the model's start-up; a size or place the model chose itself, or none
// given at all, leaves the next run as the model computes it.
TEST_F(DesktopMemoryTest, TheUsersSizeAndPlaceComeBackAsTheUsersOwn) {
    StartSession(&preferences_);
    View().resize(500, 600);
    View().move(30, 40);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Form().Width() == 500 * 15 + 120 && Form().Left() == 30 * 15; }, kPatienceMs));
    CloseSession();

    session_ = std::make_unique<DesktopSession>(
        QCoreApplication::applicationDirPath().toStdString(), &preferences_);
    ASSERT_TRUE(session_->Start([](const std::string& message) { ADD_FAILURE() << message; }));
    // The model's start-up is as always; what was remembered comes after it.
    EXPECT_EQ(Form().Width(), 6240);
    EXPECT_EQ(Form().Height(), 8205);
    session_->Show();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return Form().Width() == 500 * 15 + 120 && Form().Height() == 600 * 15 + 450 &&
                   Form().Left() == 30 * 15 && Form().Top() == 40 * 15;
        },
        kPatienceMs))
        << Form().Width() << "x" << Form().Height() << " at " << Form().Left() << ","
        << Form().Top();
    EXPECT_EQ(View().size(), QSize(500, 600));

    // The model widens and centres the window for a module: nothing of that is the user's.
    QTest::mouseClick(View().WidgetOf(Form().Label1), Qt::LeftButton);
    ASSERT_EQ(Form().Width(), 12136);
    CloseSession();
    EXPECT_FALSE(preferences_.MainWindowPlace().clientSize);
    EXPECT_FALSE(preferences_.MainWindowPlace().position);
    StartSession(&preferences_);
    QTest::qWait(100);
    EXPECT_EQ(Form().Width(), 6240);
    EXPECT_EQ(Form().Height(), 8205);

    // A maximised window opens maximised.
    View().showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form().State() == forms::WindowState::Maximized; },
                                kPatienceMs));
    CloseSession();
    StartSession(&preferences_);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form().State() == forms::WindowState::Maximized; },
                                kPatienceMs));
}

// A size or place that the model asks for is kept inside the screen's free area: a window that
// fits stands where the model says; a larger one (a module's layout at a high scale factor) is
// shown as large as the area allows, and the model lays itself out for that size.
TEST_F(DesktopMemoryTest, TheModelsSizeAndPlaceAreKeptInTheFreeArea) {
    StartSession();
    EXPECT_EQ(View().pos(), QPoint(Pixels(Form().Left()), Pixels(Form().Top())));
    const QRect free = View().screen()->availableGeometry();

    QTest::mouseClick(View().WidgetOf(Form().Label1), Qt::LeftButton);
    ASSERT_EQ(Form().Width(), 12136);
    EXPECT_EQ(View().width(), Pixels(12136 - 120));  // it fits: exactly the model's size
    EXPECT_TRUE(free.contains(View().frameGeometry()));

    const int wide = (free.width() + 400) * 15;
    const int tall = (free.height() + 300) * 15;
    Form().Resize(wide, tall);
    Form().CenterOnScreen();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form().Height() < tall; }, kPatienceMs))
        << Form().Width() << "x" << Form().Height();
    QTest::qWait(100);
    EXPECT_TRUE(free.contains(View().frameGeometry()))
        << View().frameGeometry().x() << "," << View().frameGeometry().y() << " "
        << View().frameGeometry().width() << "x" << View().frameGeometry().height();
    // The model holds the size shown; its bottom bar ends at the window's bottom.
    EXPECT_EQ(View().height(), Pixels(Form().ScaleHeight()));
    EXPECT_EQ(Pixels(Form().Picture2.Top() + Form().Picture2.Height()), View().height());
}

// What the settings remember never leaves the window partly off the screen: a size without a
// place, or a place on a screen that is no longer there, is kept in the free area.
TEST_F(DesktopMemoryTest, ARememberedSizeOrPlaceIsKeptInTheFreeArea) {
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        std::optional<QSize> size;
        std::optional<QPoint> position;
    } cases[] = {
        {QSize(free.width() - 40, free.height() - 40), std::nullopt},
        {QSize(free.width() + 300, free.height() + 300), std::nullopt},
        {QSize(500, 500), QPoint(free.right() + 900, free.bottom() + 700)},
        {std::nullopt, QPoint(-3000, -2000)},
    };
    for (const auto& c : cases) {
        preferences_.SetMainWindowPlace({c.size, c.position, false});
        StartSession(&preferences_);
        QTest::qWait(50);
        EXPECT_TRUE(free.contains(View().frameGeometry()))
            << View().frameGeometry().x() << "," << View().frameGeometry().y() << " "
            << View().frameGeometry().width() << "x" << View().frameGeometry().height();
        CloseSession();
    }
}

}  // namespace
}  // namespace zemorix::desktop
