/*
 * Shows a short text in its own frameless box over the bottom of a window, hidden again by a
 * single-shot timer. The label is a child of the window, so it can be destroyed with it first; the
 * QPointer then reads null and every method checks it.
 */
#include "desktop/status_note.h"

namespace zemorix::desktop {

StatusNote::StatusNote(QWidget& window) : window_(window) {
    // Qt::ToolTip makes the label a separate box that stands over the window's controls.
    label_ = new QLabel(&window, Qt::ToolTip | Qt::FramelessWindowHint);
    // Clicks pass through to whatever lies beneath.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setAttribute(Qt::WA_ShowWithoutActivating);
    label_->setStyleSheet(QStringLiteral(
        "QLabel { background: #fffbe6; color: #000000; border: 1px solid #2c93fc;"
        " padding: 6px 14px; font-family: \"宋体\", \"SimSun\"; font-size: 11pt; }"));
    timer_.setSingleShot(true);
    // Each Show restarts the timer, so the newest text stays its full kShownMs.
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (label_ != nullptr) {
            label_->hide();
        }
    });
}

StatusNote::~StatusNote() {
    delete label_.data();
}

void StatusNote::Show(const QString& text) {
    if (label_ == nullptr) {
        return;
    }
    label_->setText(text);
    label_->adjustSize();
    // Centred near the bottom of the window, above its bottom bar.
    const QRect frame = window_.geometry();
    // Window left 100, width 800, label width 200: x = 100 + 300 = 400.
    label_->move(frame.left() + (frame.width() - label_->width()) / 2,
                 frame.bottom() - label_->height() - 48);
    label_->show();
    label_->raise();
    timer_.start(kShownMs);
}

QString StatusNote::Text() const {
    return label_ != nullptr ? label_->text() : QString();
}

bool StatusNote::IsShown() const {
    return label_ != nullptr && label_->isVisible();
}

}  // namespace zemorix::desktop
