#include "desktop/window_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>

#include "desktop/artwork.h"
#include "desktop/control_mirror.h"
#include "desktop/control_widgets.h"
#include "desktop/web_page_view.h"

namespace zemorix::desktop {

WindowView::WindowView(forms::Window& window, DeliveryBoundary& boundary, WindowRole role)
    : window_(window),
      boundary_(boundary),
      role_(role),
      actions_(window, *this, boundary),
      drag_(*this),
      mirror_(window, *this, role,
              [this](const forms::Control& control) { return WidgetOf(control); }),
      controlInput_(*this, actions_, drag_),
      windowInput_(window, *this, actions_, mirror_) {
    MarkAsWindowView(*this);
    if (role_ == WindowRole::Dialog) {
        // Shown without an owner, and while it is open no other window takes input. Its size is
        // fixed, so its frame offers to close it and nothing else.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        setWindowModality(Qt::ApplicationModal);
    }
    setWindowIcon(WindowIcon());
    setMouseTracking(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    BuildWidgets();
    window_.Observer = [this] { MirrorWindow(); };
    window_.FocusObserver = [this] {
        DeliveryBoundary::Scope scope(boundary_);
        mirror_.MirrorFocus();
    };
    window_.DragObserver = [this] { drag_.Begin(); };
    MirrorWindow();
}

WindowView::~WindowView() {
    for (forms::Control* control : window_.Controls()) {
        control->Observer = nullptr;
    }
    window_.Observer = nullptr;
    window_.FocusObserver = nullptr;
    window_.DragObserver = nullptr;
}

void WindowView::BuildWidgets() {
    for (forms::Control* control : window_.Controls()) {
        QWidget* parent = this;
        if (control->Container() != nullptr) {
            if (QWidget* container = WidgetOf(*control->Container())) {
                parent = container;
            }
        }
        QWidget* widget = CreateControlWidget(*control, parent);
        widgets_[control] = widget;
        if (auto* page = qobject_cast<WebPageView*>(widget); page != nullptr && !webBrowser_) {
            webBrowser_ = page;
        }
        controlInput_.Attach(*control, *widget);
        {
            DeliveryBoundary::Scope scope(boundary_);
            MirrorAllProperties(*control, *widget);
        }
        control->Observer = [this](forms::Control& changed, forms::Property property) {
            Mirror(changed, property);
        };
    }
}

QWidget* WindowView::WidgetOf(const forms::Control& control) const {
    const auto found = widgets_.find(&control);
    return found == widgets_.end() ? nullptr : found->second;
}

void WindowView::Mirror(forms::Control& control, forms::Property property) {
    if (QWidget* widget = WidgetOf(control)) {
        DeliveryBoundary::Scope scope(boundary_);
        MirrorProperty(control, *widget, property);
    }
}

void WindowView::MirrorWindow() {
    {
        DeliveryBoundary::Scope scope(boundary_);
        mirror_.Mirror();
    }
    // The model unloaded the window while it shows (the main window closing closes its
    // dialogs): the widget follows.
    if (!window_.Visible() && isVisible() && !closing_) {
        close();
    }
}

// ---- The window system's events to the model ---------------------------------------------

void WindowView::mouseMoveEvent(QMouseEvent* event) {
    if (childAt(event->position().toPoint()) == nullptr) {
        windowInput_.BackgroundMouseMove();
    }
    QWidget::mouseMoveEvent(event);
}

void WindowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    windowInput_.Resized(event->size());
}

void WindowView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    windowInput_.Moved(pos());
}

void WindowView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        windowInput_.StateChanged();
    }
}

void WindowView::closeEvent(QCloseEvent* event) {
    closing_ = true;
    // The main window closed by the user unloads it; a dialog is unloaded by the host that
    // showed it, and a window the model has unloaded already is not unloaded again.
    if (role_ == WindowRole::Main) {
        if (window_.Visible()) {
            windowInput_.Close();
        }
        // The program ends with its main window: a dialog that the unload left open closes
        // with it (and its host unloads it).
        for (QWidget* topLevel : QApplication::topLevelWidgets()) {
            auto* other = qobject_cast<WindowView*>(topLevel);
            if (other != nullptr && other->Role() == WindowRole::Dialog && other->isVisible()) {
                other->close();
            }
        }
    }
    event->accept();
    closing_ = false;
    emit Closed();
}

}  // namespace zemorix::desktop
