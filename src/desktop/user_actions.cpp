/*
 * Passes one window's user actions to the model through a DeliveryBoundary and reports failures in
 * a message box over that window. A property marks top-level widgets as window views. While
 * another marked view is the active modal widget, actions are dropped, but window changes still
 * get through.
 */
#include "desktop/user_actions.h"

#include <QApplication>
#include <QMessageBox>

namespace zemorix::desktop {
namespace {

// Marks the top-level widgets that show a window of the model.
constexpr const char* kWindowViewProperty = "zemorixWindowView";

}  // namespace

void MarkAsWindowView(QWidget& top) {
    top.setProperty(kWindowViewProperty, true);
}

bool IsWindowView(const QWidget* widget) {
    return widget != nullptr && widget->property(kWindowViewProperty).toBool();
}

UserActions::UserActions(forms::Window& window, QWidget& top, DeliveryBoundary& boundary)
    : window_(window), top_(top), boundary_(boundary) {}

bool UserActions::Blocked() const {
    const QWidget* modal = QApplication::activeModalWidget();
    // A modal box that is not a marked view, such as a message box, blocks nothing.
    return modal != &top_ && IsWindowView(modal);
}

void UserActions::Deliver(std::function<void()> action) {
    boundary_.Deliver(
        this,
        [this, action = std::move(action)] {
            // Checked when the boundary runs the action, not when it is queued, so an action that
            // waits while a modal view opens is dropped.
            if (!Blocked()) {
                action();
            }
        },
        [this](const std::string& message) { ReportFailure(message); });
}

void UserActions::DeliverWindowChange(std::function<void()> change) {
    // No Blocked check: geometry and state reach the model even under a modal view.
    boundary_.Deliver(this, std::move(change),
                      [this](const std::string& message) { ReportFailure(message); });
}

bool UserActions::DeliverNow(const std::function<void()>& action) {
    if (Blocked()) {
        return false;
    }
    // Returns the boundary's own answer once the window is not blocked.
    return boundary_.DeliverNow(action,
                                [this](const std::string& message) { ReportFailure(message); });
}

void UserActions::ReportFailure(const std::string& message) const {
    QMessageBox::critical(&top_, QString::fromStdString(window_.Caption()),
                          QString::fromStdString(message));
}

}  // namespace zemorix::desktop
