/*
 * Puts a fixed-size menu button in the banner's bottom right corner and moves it there again
 * whenever the banner is resized, through an event filter on the banner. Each click or Open
 * refills the menu. It lists the keyboard's model commands, then its view commands, then any
 * key-less entries set through SetEntries. Every action runs its command through a zero-delay
 * timer.
 */
#include "desktop/command_menu.h"

#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include "app/command_catalogue.h"
#include "desktop/artwork.h"
#include "desktop/control_style.h"
#include "desktop/window_keyboard.h"
#include "shell/palette.h"

namespace zemorix::desktop {
namespace {

// The button's fixed size in pixels; Place subtracts these from the banner's size.
constexpr int kWidth = 24;
constexpr int kHeight = 20;
// From the banner's right and bottom edges: clear of the picture's name above it.
constexpr int kRightMargin = 6;
constexpr int kBottomMargin = 2;

// The text after the tab shows in QMenu's shortcut column, so keys line up on the right.
void AddAll(QMenu& menu, const std::vector<WindowKeyboard::MenuCommand>& commands) {
    for (const WindowKeyboard::MenuCommand& command : commands) {
        // After the menu has closed, so that what the command focuses keeps the focus.
        QObject::connect(menu.addAction(command.title + QLatin1Char('\t') + command.keys),
                         &QAction::triggered, &menu,
                         [run = command.run] { QTimer::singleShot(0, run); });
    }
}

}  // namespace

// Read from the command catalogue's open-menu entry, so the tooltip names the same keys that open
// the menu.
QStringList CommandMenu::OpeningKeys() {
    QStringList keys;
    for (const std::string& key : app::CommandNamed(app::command::kOpenMenu).keys) {
        keys.push_back(QString::fromStdString(key));
    }
    return keys;
}

CommandMenu::CommandMenu(QWidget& banner, WindowKeyboard& keyboard)
    : QToolButton(&banner), banner_(banner), keyboard_(keyboard), menu_(new QMenu(this)) {
    setObjectName(QStringLiteral("CommandMenu"));
    // Clicks never move the focus, so whatever control the user was in keeps it.
    setFocusPolicy(Qt::NoFocus);
    // Hover enter and leave then repaint the button, so paintEvent's underMouse highlight follows
    // the pointer.
    setAttribute(Qt::WA_Hover);
    setCursor(LinkCursor());
    setToolTip(QStringLiteral("菜单（%1）").arg(OpeningKeys().join(QStringLiteral("、"))));
    setAccessibleName(QStringLiteral("菜单"));
    connect(this, &QToolButton::clicked, this, [this] { Open(); });
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(11);
    menu_->setFont(font);
    // Repaints on show and hide, so the highlight holds exactly while the menu is open.
    connect(menu_, &QMenu::aboutToShow, this, [this] { update(); });
    connect(menu_, &QMenu::aboutToHide, this, [this] { update(); });
    setFixedSize(kWidth, kHeight);
    // Lets eventFilter see the banner's resizes and keep the button at its corner.
    banner_.installEventFilter(this);
    Place();
    show();
}

void CommandMenu::Open() {
    Fill();
    // Under the button, its right edge at the button's: the menu stays over the window.
    const QSize size = menu_->sizeHint();
    // For example, a 24-pixel button and a 150-pixel menu give x = -126, so both right edges meet.
    menu_->popup(mapToGlobal(QPoint(width() - size.width(), height())));
}

void CommandMenu::Fill() {
    // Clearing first keeps repeated opens from piling up actions; the model's commands are read
    // fresh each time.
    menu_->clear();
    AddAll(*menu_, keyboard_.ModelCommands());
    menu_->addSeparator();
    AddAll(*menu_, keyboard_.ViewCommands());
    // A separator only before entries, so the menu never ends in a bare line.
    if (!entries_.empty()) {
        menu_->addSeparator();
    }
    for (const Entry& entry : entries_) {
        const QString title = QString::fromStdString(app::CommandNamed(entry.first).title);
        QObject::connect(menu_->addAction(title), &QAction::triggered, menu_,
                         [run = entry.second] { QTimer::singleShot(0, run); });
    }
}

void CommandMenu::Place() {
    // For a 315 x 55 banner this is (285, 33).
    move(banner_.width() - kWidth - kRightMargin, banner_.height() - kHeight - kBottomMargin);
}

bool CommandMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &banner_ && event->type() == QEvent::Resize) {
        Place();
    }
    // Handed on to the base class rather than consumed, so the banner still gets its resize.
    return QToolButton::eventFilter(watched, event);
}

void CommandMenu::paintEvent(QPaintEvent*) {
    // Three white bars on the banner, on a deeper blue while the pointer is over the button or
    // the menu is open.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown() || menu_->isVisible()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToQColor(shell::kHoverBlue));
        painter.drawRoundedRect(QRectF(rect()), 3, 3);
    }
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    // Bars 14 pixels long, centred. In the 24 x 20 button they run from x 5 to 19, at y 5, 10 and
    // 15.
    const qreal left = width() / 2.0 - 7;
    const qreal right = width() / 2.0 + 7;
    for (const qreal y : {height() / 2.0 - 5, height() / 2.0, height() / 2.0 + 5}) {
        painter.drawLine(QPointF(left, y), QPointF(right, y));
    }
}

}  // namespace zemorix::desktop
