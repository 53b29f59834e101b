#pragma once

#include <QObject>
#include <QPointer>

class QQuickWidget;

namespace zemorix::desktop {

// Shows the engine's frames as they come. The web engine draws a page into a QQuickWidget,
// which renders a new frame only after a pause of its own (5 ms, meant to gather several
// updates into one frame). The engine gives at most one frame per screen refresh, so there is
// nothing to gather: each time the event loop has handled what had come and is about to wait,
// a render the widget has put off runs at once, exactly as its timer would run it.
class PromptFrames : public QObject {
    Q_OBJECT
  public:
    explicit PromptFrames(QQuickWidget& widget);

  private:
    void RenderPending();

    QPointer<QQuickWidget> widget_;
};

}  // namespace zemorix::desktop
