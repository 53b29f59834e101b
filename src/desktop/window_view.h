#pragma once

#include <QWidget>
#include <functional>
#include <unordered_map>

#include "desktop/control_input.h"
#include "desktop/delivery_boundary.h"
#include "desktop/user_actions.h"
#include "desktop/window_drag.h"
#include "desktop/window_input.h"
#include "desktop/window_mirror.h"
#include "forms/window.h"

namespace zemorix::desktop {

class WebPageView;

// A window of the model on screen, whichever window it is: one widget per control, found
// through the window's Controls(), placed in twips / 15 and parented as the controls are
// contained. It mirrors every change the model reports and forwards the user's actions to the
// model; the program's behaviour stays in the model.
class WindowView : public QWidget {
    Q_OBJECT
  public:
    WindowView(forms::Window& window, DeliveryBoundary& boundary,
               WindowRole role = WindowRole::Main);
    ~WindowView() override;
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    forms::Window& Window() const { return window_; }
    WindowRole Role() const { return role_; }
    // The widget that shows `control`.
    QWidget* WidgetOf(const forms::Control& control) const;
    // The page view of the window's web view.
    WebPageView* WebBrowser() const { return webBrowser_; }
    // Moves the window when the model asks for a drag.
    WindowDrag& Drag() { return drag_; }

    // Runs model code that is not a user action (start-up). Exceptions pass through; Qt events
    // that the mirroring causes are delivered after it returns.
    void RunModel(const std::function<void()>& code) { boundary_.RunModel(code); }

  signals:
    // The window has closed, by the user's hand or because the model unloaded it.
    void Closed();

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildWidgets();
    void Mirror(forms::Control& control, forms::Property property);
    void MirrorWindow();

    forms::Window& window_;
    DeliveryBoundary& boundary_;
    WindowRole role_;
    std::unordered_map<const forms::Control*, QWidget*> widgets_;
    WebPageView* webBrowser_ = nullptr;
    bool closing_ = false;
    UserActions actions_;
    WindowDrag drag_;
    WindowMirror mirror_;
    ControlInput controlInput_;
    WindowInput windowInput_;
};

}  // namespace zemorix::desktop
