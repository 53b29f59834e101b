#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <string>

#include "desktop/delivery_boundary.h"
#include "forms/window.h"

namespace zemorix::desktop {

// Marks `top` as the widget that shows a window of the model.
void MarkAsWindowView(QWidget& top);
bool IsWindowView(const QWidget* widget);

// The user's actions on one window, on their way to the model through the program's delivery
// boundary. A failure is reported in a message box over this window, titled with its caption.
// While a modal window of the model is open, the actions on every other window are dropped:
// that window takes no input until it closes.
class UserActions : public QObject {
  public:
    UserActions(forms::Window& window, QWidget& top, DeliveryBoundary& boundary);

    DeliveryBoundary& Boundary() const { return boundary_; }

    // Delivers now, or after the running model code has returned.
    void Deliver(std::function<void()> action);
    // Delivers now; false when the model is running or the window takes no input.
    bool DeliverNow(const std::function<void()>& action);
    // A change of the window's geometry or state that the window system reports: the model
    // learns it even while the window takes no input.
    void DeliverWindowChange(std::function<void()> change);

  private:
    bool Blocked() const;
    void ReportFailure(const std::string& message) const;

    forms::Window& window_;
    QWidget& top_;
    DeliveryBoundary& boundary_;
};

}  // namespace zemorix::desktop
