#pragma once

#include <QSize>
#include <QWidget>
#include <functional>
#include <string>
#include <unordered_map>

#include "shell/form1.h"

class QKeyEvent;
class QMouseEvent;
class QWindow;

namespace zemorix::desktop {

class WebPageView;

// The main window on screen: one widget per control of Form1, placed in twips / 15, parented
// as the controls are contained. It mirrors every change the model reports and forwards the
// user's actions to the model; the program's behaviour stays in the model.
class MainWindowView : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindowView(shell::Form1& form);
    ~MainWindowView() override;
    MainWindowView(const MainWindowView&) = delete;
    MainWindowView& operator=(const MainWindowView&) = delete;

    shell::Form1& Form() const { return form_; }
    // The widget that shows `control`.
    QWidget* WidgetOf(const forms::Control& control) const;
    WebPageView* WebBrowser() const { return webBrowser_; }

    // Runs model code that is not a user action (start-up). Exceptions pass through; Qt events
    // that the mirroring causes are delivered after it returns.
    void RunModel(const std::function<void()>& code);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* CreateWidget(forms::Control& control, QWidget* parent);
    void Register(QWidget* widget, forms::Control& control);
    forms::Control* ControlOf(const QObject* object) const;
    // The control whose widget is `widget` or holds it (the web engine's inner widgets).
    forms::Control* ControlAround(const QWidget* widget) const;

    void MirrorAll(forms::Control& control);
    void Mirror(forms::Control& control, forms::Property property);
    void MirrorColors(forms::Control& control, QWidget& widget);
    void MirrorItems(forms::Control& control, QWidget& widget);
    void MirrorListIndex(forms::Control& control, QWidget& widget);
    void MirrorValue(forms::Control& control, QWidget& widget);
    void MirrorHtml(forms::Control& control);
    void MirrorWindow();
    void MirrorFocus();
    void PlaceLabel(forms::Control& control, QWidget& widget);
    // The window now has this client size by the user's hand (or the window system's).
    void ForwardUserSize(QSize client);

    bool FilterMouse(forms::Control& control, QWidget& widget, QMouseEvent& event);
    bool FilterKey(forms::Control& control, QKeyEvent& event);
    void OnFocusChanged(QWidget* now);
    void OnFocusWindowChanged(QWindow* window);

    // A user action enters the model here, and its failure is reported here. While the model
    // is running (a Qt event caused by mirroring), the action waits until it has returned.
    void Deliver(std::function<void()> action);
    // The same, for actions whose outcome the caller needs now; returns false when the model
    // is running and the action was dropped.
    bool DeliverNow(std::function<void()> action);
    void RunAtBoundary(const std::function<void()>& action);
    void ReportFailure(const std::string& message);

    shell::Form1& form_;
    std::unordered_map<const forms::Control*, QWidget*> widgets_;
    std::unordered_map<const QObject*, forms::Control*> controls_;
    WebPageView* webBrowser_ = nullptr;
    int modelDepth_ = 0;
    // The passive control (label, picture, image) a left button went down on: its Click
    // comes when the button is released over it.
    forms::Control* pressed_ = nullptr;
    // Window geometry and state as last mirrored: only the model's own changes are applied,
    // so a window the user has moved is not put back.
    int mirroredLeft_ = -1;
    int mirroredTop_ = -1;
    int mirroredWidth_ = -1;
    int mirroredHeight_ = -1;
    forms::WindowState mirroredState_ = forms::WindowState::Normal;
    bool activatedOnce_ = false;
    // Counts the drags the model asked for, so a press can tell that it began one.
    int dragsRequested_ = 0;
    bool otherFormWasActive_ = false;
};

}  // namespace zemorix::desktop
