#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <unordered_map>
#include <vector>

#include "desktop/control_input.h"
#include "desktop/delivery_boundary.h"
#include "desktop/desktop_preferences.h"
#include "desktop/keyboard_host.h"
#include "desktop/user_actions.h"
#include "desktop/window_drag.h"
#include "desktop/window_input.h"
#include "desktop/window_keyboard.h"
#include "desktop/window_mirror.h"
#include "forms/text_box.h"
#include "forms/window.h"

namespace zemorix::desktop {

class WebPageView;

// A window of the model on screen, whichever window it is: one widget per control, found
// through the window's Controls(), placed in twips / 15 and parented as the controls are
// contained. It mirrors every change the model reports and forwards the user's actions to the
// model; the program's behaviour stays in the model.
//
// A text box that is another's prompt (Text11 over Text1) is drawn as that entry's placeholder
// while the model shows it, never as a second line over the entry. Tab goes round the window's
// Tab ring (forms/tab_order.h), as the script driver's Tab does; PageUp, PageDown and Space that
// the focused control has no use for scroll the page; the window's keyboard commands are
// WindowKeyboard's.
class WindowView : public QWidget, public KeyboardHost {
    Q_OBJECT
  public:
    WindowView(forms::Window& window, DeliveryBoundary& boundary,
               WindowRole role = WindowRole::Main);
    ~WindowView() override;
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    forms::Window& Window() const override { return window_; }
    WindowRole Role() const override { return role_; }
    // The widget that shows `control`.
    QWidget* WidgetOf(const forms::Control& control) const;
    // The page view of the window's web view.
    WebPageView* WebBrowser() const override { return webBrowser_; }
    // Moves the window when the model asks for a drag.
    WindowDrag& Drag() { return drag_; }
    WindowKeyboard& Keyboard() { return keyboard_; }
    // The widget that takes the focus for `control`: its own, or for a prompt its entry's.
    QWidget* StopWidget(const forms::Control& control) const override;
    QWidget& Widget() override { return *this; }
    // The widgets that Tab visits now, in order: the window's Tab ring, each stop by its widget.
    std::vector<QWidget*> TabStops() const;

    // A widget of the view's own that lies over the window's controls (the banner's menu
    // button): it stays above them whenever they are restacked.
    void KeepOnTop(QWidget& widget);
    const std::vector<QPointer<QWidget>>& OnTop() const { return onTop_; }

    // Remembers the page zoom there (and takes the one remembered); nullptr: nothing is kept.
    void SetPreferences(DesktopPreferences* preferences);
    // Takes the zoom remembered now (a view kept between openings, after a change elsewhere).
    void TakeRememberedZoom();
    // The size and place the user gave the window.
    WindowPlace UserPlace() const { return mirror_.UserPlace(); }
    // Gives the window a size, place and state as the user's own doing (what was remembered),
    // kept within the screen's free area.
    void RestoreUserPlace(const WindowPlace& place);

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
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void BuildWidgets();
    void Mirror(forms::Control& control, forms::Property property);
    void MirrorWindow();
    // Stacks the widgets as the window stacks its controls.
    void MirrorStacking();
    // The entry whose prompt `control` is, or nullptr.
    forms::TextBox* EntryPromptedBy(const forms::Control& control) const;
    void MirrorPrompt(const forms::TextBox& prompt, const forms::TextBox& entry);
    // A list's rows and chosen row change row by row while the model runs (a refill of 20 000
    // drugs is 20 000 changes, often cleared and refilled again within one action): they are
    // mirrored once, when the model has returned. A list shown again whose rows were left out
    // while hidden shows now and takes its rows then, after the page has gone to the engine.
    // Returns whether this change waits for that.
    bool PutOffRows(forms::Control& control, QWidget& widget, forms::Property property);
    void MirrorPutOffRows();
    // A web view's box, often set twice in an action (its size, then its place), is mirrored
    // once when the model has returned, just before the page write: the engine lays out and
    // draws the page once, at its new size, rather than the old page first. Returns whether
    // this change waits for that.
    bool PutOffPageBox(forms::Control& control, const QWidget& widget, forms::Property property);
    void MirrorPutOffPageBoxes();
    // Sends the page writes held while the model ran.
    void ReleasePageWrites();

    forms::Window& window_;
    DeliveryBoundary& boundary_;
    WindowRole role_;
    std::unordered_map<const forms::Control*, QWidget*> widgets_;
    WebPageView* webBrowser_ = nullptr;
    std::vector<WebPageView*> pages_;  // every web view of the window
    bool closing_ = false;
    UserActions actions_;
    WindowDrag drag_;
    WindowMirror mirror_;
    ControlInput controlInput_;
    WindowInput windowInput_;
    WindowKeyboard keyboard_;
    std::vector<forms::Control*> rowsPutOff_;
    std::vector<forms::Control*> pageBoxesPutOff_;
    std::vector<QPointer<QWidget>> onTop_;
    DesktopPreferences* preferences_ = nullptr;
    int idleHook_ = -1;
};

}  // namespace zemorix::desktop
