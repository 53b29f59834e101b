#pragma once

#include "desktop/window_mirror.h"

class QWidget;

namespace zemorix::forms {
class Control;
class Window;
}  // namespace zemorix::forms

namespace zemorix::desktop {

class WebPageView;

// What a window's keyboard commands act on: the window view that holds them. The keyboard
// knows the view only through this, so that the view may hold its keyboard.
class KeyboardHost {
  public:
    virtual forms::Window& Window() const = 0;
    virtual WindowRole Role() const = 0;
    // The page view of the window's web view; nullptr when it has none.
    virtual WebPageView* WebBrowser() const = 0;
    // The widget that takes the focus for `control`.
    virtual QWidget* StopWidget(const forms::Control& control) const = 0;
    // The window's top widget: the keys' shortcuts and the find bar live in it.
    virtual QWidget& Widget() = 0;

  protected:
    ~KeyboardHost() = default;
};

}  // namespace zemorix::desktop
