/*
 * Builds the in-page find bar as a row of a line edit, a match counter and three tool buttons, and
 * turns what the user does into FindRequested and Closed signals for the widget that owns it. Each
 * edit of the line asks for a forward search. The buttons, and Enter or Shift+Enter caught by an
 * event filter on the line, repeat the search with the current text. Escape and the close button
 * hide the bar, clear the counter and emit Closed. The owner reports the count back through
 * ShowResult, and Tab cycles among the bar's own four widgets.
 */
#include "desktop/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace zemorix::desktop {
namespace {

// Takes focus by Tab only, not by click, so clicking previous or next leaves the focus where it
// was, normally in the line.
QToolButton* NewButton(const QString& text, const QString& toolTip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The platform's own spelling of a standard key, as the buttons' tool tips show it.
QString KeysText(QKeySequence::StandardKey key) {
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

}  // namespace

FindBar::FindBar(QWidget* parent)
    : QWidget(parent),
      line_(new QLineEdit(this)),
      result_(new QLabel(this)),
      previous_(NewButton(
          QStringLiteral("上一个"),
          QStringLiteral("上一个匹配（%1）").arg(KeysText(QKeySequence::FindPrevious)), this)),
      next_(NewButton(QStringLiteral("下一个"),
                      QStringLiteral("下一个匹配（%1）").arg(KeysText(QKeySequence::FindNext)),
                      this)),
      close_(NewButton(QStringLiteral("×"), QStringLiteral("关闭查找（Esc）"), this)) {
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(240, 246, 255));
    setPalette(palette);
    line_->setPlaceholderText(QStringLiteral("在本页中查找"));
    line_->setClearButtonEnabled(true);
    line_->installEventFilter(this);
    // Wide enough for three digits on each side, so the bar keeps its layout while the counter
    // grows up to 999/999.
    result_->setMinimumWidth(result_->fontMetrics().horizontalAdvance(QStringLiteral("000/000")));
    result_->setAlignment(Qt::AlignCenter);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 3, 3);
    layout->setSpacing(2);
    layout->addWidget(line_, 1);
    layout->addWidget(result_);
    layout->addWidget(previous_);
    layout->addWidget(next_);
    layout->addWidget(close_);

    // textEdited rather than textChanged: text set from code never starts a search.
    connect(line_, &QLineEdit::textEdited, this,
            [this](const QString& text) { emit FindRequested(text, false); });
    connect(previous_, &QToolButton::clicked, this, [this] { emit FindRequested(Text(), true); });
    connect(next_, &QToolButton::clicked, this, [this] { emit FindRequested(Text(), false); });
    connect(close_, &QToolButton::clicked, this, [this] { Close(); });
    // Hidden until Open is called.
    hide();
}

void FindBar::Open() {
    show();
    raise();
    line_->setFocus(Qt::ShortcutFocusReason);
    line_->selectAll();
}

QString FindBar::Text() const {
    return line_->text();
}

void FindBar::ShowResult(int activeMatch, int matches) {
    result_->setText(QStringLiteral("%1/%2").arg(activeMatch).arg(matches));
}

QString FindBar::ResultText() const {
    return result_->text();
}

void FindBar::Close() {
    hide();
    result_->clear();
    emit Closed();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == line_ &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (key->key() != Qt::Key_Escape && !enter) {
            return QWidget::eventFilter(watched, event);
        }
        // The bar's own keys: no shortcut of the window takes them from it.
        event->accept();
        // Only the KeyPress acts; the ShortcutOverride sent before it is just claimed, so each key
        // acts once.
        if (event->type() == QEvent::KeyPress) {
            if (enter) {
                emit FindRequested(Text(), (key->modifiers() & Qt::ShiftModifier) != 0);
            } else {
                Close();
            }
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool FindBar::focusNextPrevChild(bool next) {
    // Tab stays in the bar while it has the focus.
    const QWidgetList stops{line_, previous_, next_, close_};
    const int at = static_cast<int>(stops.indexOf(focusWidget()));
    const int count = static_cast<int>(stops.size());
    // With four stops, from next_ (index 2) forward gives 3 and backward gives (2 + 3) % 4 = 1; a
    // focus outside the list starts again at the line.
    const int to = at < 0 ? 0 : (at + (next ? 1 : count - 1)) % count;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace zemorix::desktop
