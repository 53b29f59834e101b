#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace zemorix::desktop {

// A window's status note (forms::Window::Status) shown for a few seconds at the bottom of the
// window, over the page: a small box of its own, so that it covers no control for good and
// takes no click.
class StatusNote : public QObject {
  public:
    explicit StatusNote(QWidget& window);
    ~StatusNote() override;
    StatusNote(const StatusNote&) = delete;
    StatusNote& operator=(const StatusNote&) = delete;

    void Show(const QString& text);
    QString Text() const;
    bool IsShown() const;

    static constexpr int kShownMs = 3000;

  private:
    QWidget& window_;
    QPointer<QLabel> label_;
    QTimer timer_;
};

}  // namespace zemorix::desktop
