/*
 * Catches the mouse's back and forward buttons over one window and runs that window's shortcut of
 * the same command name through UserActions, as the keys would. The filter watches the whole
 * application for the object's lifetime and lets every other event, and every other window, pass.
 */
#include "desktop/history_buttons.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <functional>

#include "app/command_catalogue.h"
#include "desktop/window_view.h"

namespace zemorix::desktop {

HistoryButtons::HistoryButtons(WindowView& view, UserActions& actions)
    : view_(view), actions_(actions) {
    // The page's own widgets take the mouse over the page: the application sees every press.
    qApp->installEventFilter(this);
}

HistoryButtons::~HistoryButtons() {
    qApp->removeEventFilter(this);
}

bool HistoryButtons::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // Presses in any other top-level window, such as a dialog, are left alone.
    if (widget == nullptr || widget->window() != &view_) {
        return false;
    }
    switch (static_cast<QMouseEvent*>(event)->button()) {
        case Qt::BackButton:
            // Returning true swallows the press, so the widget under the mouse never gets it; a
            // window without the command lets it through.
            return Run(app::command::kBack);
        case Qt::ForwardButton:
            return Run(app::command::kForward);
        default:
            return false;
    }
}

bool HistoryButtons::Run(std::string_view name) {
    for (const forms::Shortcut& shortcut : view_.Window().Shortcuts) {
        if (shortcut.name == name) {
            // The action is copied, so delivery works on its own copy and not on the shortcut
            // list's entry.
            const std::function<void()> action = shortcut.action;
            actions_.DeliverNow(action);
            return true;
        }
    }
    return false;
}

}  // namespace zemorix::desktop
