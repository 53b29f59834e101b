/*
 * Hooks the thread's event dispatcher so that, each time the loop is about to block, RenderPending
 * looks among the widget's registered timers for the render pause and delivers that timer's event
 * at once. The widget is held by a QPointer and this object is its child, so nothing is done once
 * the widget is gone.
 */
#include "desktop/prompt_frames.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QQuickWidget>
#include <QTimerEvent>

namespace zemorix::desktop {
namespace {

// The pause QQuickWidget waits between an update request and its render.
constexpr int kRenderPauseMs = 5;

}  // namespace

PromptFrames::PromptFrames(QQuickWidget& widget) : QObject(&widget), widget_(&widget) {
    // A thread without a dispatcher leaves nothing connected.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { RenderPending(); });
    }
}

void PromptFrames::RenderPending() {
    // A hidden widget has no frame worth drawing.
    if (widget_ == nullptr || !widget_->isVisible()) {
        return;
    }
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
    for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(widget_)) {
        // The render timer is known only by its 5 ms interval and precise type; sending its event
        // runs the render now, and only the first match is sent.
        if (timer.interval == kRenderPauseMs && timer.timerType == Qt::PreciseTimer) {
            QTimerEvent due(timer.timerId);
            QCoreApplication::sendEvent(widget_, &due);
            return;
        }
    }
}

}  // namespace zemorix::desktop
