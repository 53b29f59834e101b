#include "desktop/window_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>

#include "desktop/control_kinds.h"
#include "desktop/control_mirror.h"
#include "desktop/row_list.h"
#include "desktop/web_page_view.h"
#include "forms/tab_order.h"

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
      windowInput_(window, *this, actions_, mirror_),
      keyboard_(*this, actions_, mirror_) {
    MarkAsWindowView(*this);
    if (role_ == WindowRole::Dialog) {
        // Shown without an owner, and while it is open no other window takes input. Its size is
        // fixed, so its frame offers to close it and nothing else.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        setWindowModality(Qt::ApplicationModal);
    }
    setMouseTracking(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    idleHook_ = boundary_.AddIdleHook([this] {
        // The page first, in its new box: the engine writes it while the lists take their rows.
        MirrorPutOffPageBoxes();
        ReleasePageWrites();
        MirrorPutOffRows();
    });
    BuildWidgets();
    MirrorStacking();
    window_.Observer = [this] { MirrorWindow(); };
    window_.FocusObserver = [this] {
        DeliveryBoundary::Scope scope(boundary_);
        mirror_.MirrorFocus();
    };
    window_.DragObserver = [this] { drag_.Begin(); };
    keyboard_.Attach();
    // The navigation entries' tool tips name their keys, now that they have them.
    for (forms::Control* control : window_.Controls()) {
        if (!keyboard_.AccessKeyOf(*control).isEmpty()) {
            Mirror(*control, forms::Property::ToolTipText);
        }
    }
    MirrorWindow();
}

WindowView::~WindowView() {
    boundary_.RemoveIdleHook(idleHook_);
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
        if (forms::TextBox* entry = EntryPromptedBy(*control)) {
            // Only a stand-in, never shown: the prompt shows in the entry. Focus given to the
            // prompt goes to the entry.
            auto* standIn = new QWidget(parent);
            standIn->hide();
            standIn->setFocusPolicy(Qt::NoFocus);
            standIn->setFocusProxy(WidgetOf(*entry));
            widgets_[control] = standIn;
            control->Observer = [this](forms::Control& changed, forms::Property property) {
                Mirror(changed, property);
            };
            Mirror(*control, forms::Property::Text);
            continue;
        }
        QWidget* widget = AdapterOf(*control).CreateWidget(*control, parent);
        widgets_[control] = widget;
        if (auto* page = qobject_cast<WebPageView*>(widget); page != nullptr) {
            pages_.push_back(page);
            if (webBrowser_ == nullptr) {
                webBrowser_ = page;
            }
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

void WindowView::MirrorStacking() {
    // Raised bottom first, each widget ends over those of its container raised before it.
    for (const forms::Control* control : window_.Stacking()) {
        if (QWidget* widget = WidgetOf(*control)) {
            widget->raise();
        }
    }
    for (const QPointer<QWidget>& widget : onTop_) {
        if (widget != nullptr) {
            widget->raise();
        }
    }
}

void WindowView::KeepOnTop(QWidget& widget) {
    onTop_.emplace_back(&widget);
    widget.raise();
}

void WindowView::Mirror(forms::Control& control, forms::Property property) {
    if (property == forms::Property::Stacking) {
        MirrorStacking();
        return;
    }
    // A list filled row by row: each row is reported, and all come with the rows the action
    // leaves (checked before anything else, as it is for every one of thousands of rows).
    if ((property == forms::Property::Items || property == forms::Property::ListIndex) &&
        std::find(rowsPutOff_.begin(), rowsPutOff_.end(), &control) != rowsPutOff_.end()) {
        return;
    }
    if (forms::TextBox* entry = EntryPromptedBy(control)) {
        MirrorPrompt(static_cast<forms::TextBox&>(control), *entry);
        return;
    }
    if (QWidget* widget = WidgetOf(control)) {
        if (PutOffRows(control, *widget, property) || PutOffPageBox(control, *widget, property)) {
            return;
        }
        if (auto* page = qobject_cast<WebPageView*>(widget);
            page != nullptr && boundary_.ModelRunning()) {
            page->HoldWrites();  // the last page of the action is written once it returns
        }
        DeliveryBoundary::Scope scope(boundary_);
        MirrorProperty(control, *widget, property);
        if (property == forms::Property::ToolTipText) {
            widget->setToolTip(keyboard_.ToolTipWithKey(control, widget->toolTip()));
        }
    }
}

bool WindowView::PutOffRows(forms::Control& control, QWidget& widget, forms::Property property) {
    const bool rows = property == forms::Property::Items || property == forms::Property::ListIndex;
    if ((!rows && property != forms::Property::Visible) ||
        qobject_cast<const RowList*>(&widget) == nullptr) {
        return false;
    }
    const bool waiting =
        std::find(rowsPutOff_.begin(), rowsPutOff_.end(), &control) != rowsPutOff_.end();
    if (property == forms::Property::Visible) {
        // Hidden or shown at once; the rows of a list shown again come with the others.
        if (!boundary_.ModelRunning() || !control.Drawn() ||
            (!waiting && !static_cast<RowList&>(widget).RowsLeftOut())) {
            return false;
        }
        if (!waiting) {
            rowsPutOff_.push_back(&control);
        }
        const QSignalBlocker blocker(&widget);
        widget.setVisible(true);
        return true;
    }
    if (waiting) {
        return true;  // its chosen row is mirrored with its rows
    }
    // The chosen row alone, or any change made outside the model's run, is mirrored at once.
    if (property == forms::Property::ListIndex || !boundary_.ModelRunning()) {
        return false;
    }
    rowsPutOff_.push_back(&control);
    return true;
}

bool WindowView::PutOffPageBox(forms::Control& control, const QWidget& widget,
                               forms::Property property) {
    if (property != forms::Property::Geometry || !boundary_.ModelRunning() ||
        qobject_cast<const WebPageView*>(&widget) == nullptr) {
        return false;
    }
    if (std::find(pageBoxesPutOff_.begin(), pageBoxesPutOff_.end(), &control) ==
        pageBoxesPutOff_.end()) {
        pageBoxesPutOff_.push_back(&control);
    }
    return true;
}

void WindowView::MirrorPutOffPageBoxes() {
    const std::vector<forms::Control*> views = std::move(pageBoxesPutOff_);
    pageBoxesPutOff_.clear();
    for (forms::Control* control : views) {
        if (QWidget* widget = WidgetOf(*control)) {
            DeliveryBoundary::Scope scope(boundary_);
            MirrorProperty(*control, *widget, forms::Property::Geometry);
        }
    }
}

void WindowView::ReleasePageWrites() {
    for (WebPageView* page : pages_) {
        page->ReleaseWrites();
    }
}

void WindowView::MirrorPutOffRows() {
    const std::vector<forms::Control*> lists = std::move(rowsPutOff_);
    rowsPutOff_.clear();
    for (forms::Control* control : lists) {
        if (QWidget* widget = WidgetOf(*control)) {
            DeliveryBoundary::Scope scope(boundary_);
            MirrorProperty(*control, *widget, forms::Property::Items);
            MirrorProperty(*control, *widget, forms::Property::ListIndex);
        }
    }
}

forms::TextBox* WindowView::EntryPromptedBy(const forms::Control& control) const {
    for (forms::Control* other : window_.Controls()) {
        // Only an entry has a prompt.
        if (AdapterOf(*other).PromptOf(*other) == &control) {
            return static_cast<forms::TextBox*>(other);
        }
    }
    return nullptr;
}

void WindowView::MirrorPrompt(const forms::TextBox& prompt, const forms::TextBox& entry) {
    auto* line = qobject_cast<QLineEdit*>(WidgetOf(entry));
    if (line == nullptr) {
        return;
    }
    // Qt draws a placeholder only while the entry is empty: what is typed always shows.
    const QString text = prompt.Visible() ? QString::fromStdString(prompt.Text()) : QString();
    if (line->placeholderText() != text) {
        line->setPlaceholderText(text);
    }
}

QWidget* WindowView::StopWidget(const forms::Control& control) const {
    // The prompt is drawn in its entry: the entry's widget takes its focus.
    if (forms::TextBox* entry = EntryPromptedBy(control)) {
        return WidgetOf(*entry);
    }
    return WidgetOf(control);
}

std::vector<QWidget*> WindowView::TabStops() const {
    std::vector<QWidget*> stops;
    for (forms::Control* control : forms::TabRing(window_)) {
        if (QWidget* widget = StopWidget(*control)) {
            stops.push_back(widget);
        }
    }
    return stops;
}

void WindowView::SetPreferences(DesktopPreferences* preferences) {
    if (webBrowser_ == nullptr || preferences == nullptr || preferences_ != nullptr) {
        return;
    }
    preferences_ = preferences;
    TakeRememberedZoom();
    connect(webBrowser_, &WebPageView::ZoomChanged, this,
            [preferences](double zoom) { preferences->SetPageZoom(zoom); });
}

void WindowView::TakeRememberedZoom() {
    if (webBrowser_ != nullptr && preferences_ != nullptr) {
        webBrowser_->SetZoom(preferences_->PageZoom());
    }
}

void WindowView::RestoreUserPlace(const WindowPlace& place) {
    const QScreen* screen = this->screen();
    const QRect free = screen != nullptr ? screen->availableGeometry() : QRect();
    // What the frame adds around the client area, as far as the window system has told it.
    const QSize frame = (frameGeometry().size() - size()).expandedTo(QSize(0, 0));
    if (place.clientSize) {
        QSize size = *place.clientSize;
        if (free.isValid()) {
            size = size.boundedTo(free.size() - frame);
        }
        resize(size);
    }
    // A size without a place, or a place on a screen that is no longer there, still leaves the
    // whole window, frame and all, in the free area.
    if (free.isValid()) {
        move(KeptInside(free, size() + frame, place.position.value_or(pos())));
        // Told to the model as the user's move, also before the window first comes to the front.
        windowInput_.Moved(pos());
    }
    if (place.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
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
    // The frame that the window system puts round the window may take its title bar off the
    // screen: it comes back first, and that is no move of the user's; nor is the window
    // system's placing of the window before it first comes to the front.
    if (!mirror_.KeepFrameInside() && windowInput_.Activated()) {
        windowInput_.Moved(pos());
    }
}

void WindowView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        windowInput_.StateChanged();
    } else if (event->type() == QEvent::ActivationChange) {
        mirror_.KeepFrameInside();
    }
}

void WindowView::keyPressEvent(QKeyEvent* event) {
    // PageUp and PageDown (and Space, Shift+Space) come here when the focused control has no
    // use for them (the entry, the search button that a click into the page focused): the page
    // scrolls, while the focus stays where it is.
    if (webBrowser_ != nullptr) {
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        int pages = 0;
        if (modifiers == Qt::NoModifier && event->key() == Qt::Key_PageDown) {
            pages = 1;
        } else if (modifiers == Qt::NoModifier && event->key() == Qt::Key_PageUp) {
            pages = -1;
        } else if (event->key() == Qt::Key_Space && (modifiers & ~Qt::ShiftModifier) == 0) {
            pages = modifiers == Qt::ShiftModifier ? -1 : 1;
        }
        if (pages != 0) {
            webBrowser_->ScrollPages(pages);
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool WindowView::focusNextPrevChild(bool next) {
    const std::vector<forms::Control*> ring = forms::TabRing(window_);
    if (ring.empty()) {
        return QWidget::focusNextPrevChild(next);
    }
    // The control whose widget holds the focus (the line of an editable drop-down is inside its
    // widget); none when the focus is elsewhere, and Tab starts the ring.
    const forms::Control* current = controlInput_.ControlAround(QApplication::focusWidget());
    forms::Control* to = forms::NextTabStop(ring, current, next);
    if (QWidget* widget = to != nullptr ? StopWidget(*to) : nullptr) {
        widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return true;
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
