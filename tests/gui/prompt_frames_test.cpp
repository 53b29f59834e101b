// A frame the web engine hands to its scene widget is drawn as soon as the event loop is free,
// not after the widget's own pause of 5 ms.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include "desktop/prompt_frames.h"
#include "session_fixture.h"

namespace zemorix::desktop {
namespace {

bool RenderPutOff(QQuickWidget& widget) {
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(&widget);
    return !timers.isEmpty();
}

// Runs the event loop for `ms` milliseconds.
void Spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(PromptFramesTest, ARequestedFrameIsDrawnOnceTheLoopIsFree) {
    QQuickWidget widget;
    widget.resize(200, 120);
    new PromptFrames(widget);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(!RenderPutOff(widget));
    int frames = 0;
    QObject::connect(
        widget.quickWindow(), &QQuickWindow::afterRendering, &widget, [&frames] { ++frames; },
        Qt::DirectConnection);

    widget.quickWindow()->update();
    ASSERT_TRUE(RenderPutOff(widget));  // the widget's own pause has started
    Spin(1);
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(RenderPutOff(widget));
}

// The page view's scene widget, made by the engine when the view first shows, is prompted.
class PromptedPageTest : public SessionTest {};

TEST_F(PromptedPageTest, ThePageViewsFramesArePrompted) {
    StartSession();
    Form().ShowHtmlPage(Form().WebBrowser1, "<p>页面</p>");
    ASSERT_TRUE(PageShows(QStringLiteral("页面")));
    auto* scene = Page().findChild<QQuickWidget*>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->findChildren<PromptFrames*>().size(), 1);
}

}  // namespace
}  // namespace zemorix::desktop
