#include "desktop/modal_dialog_host.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <algorithm>

#include "desktop/web_page_view.h"
#include "desktop/window_view.h"

namespace zemorix::desktop {
namespace {

bool MainWindowShows() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](QWidget* window) {
        const auto* view = qobject_cast<WindowView*>(window);
        return view != nullptr && view->Role() == WindowRole::Main && view->isVisible();
    });
}

}  // namespace

ModalDialogHost::ModalDialogHost(DeliveryBoundary& boundary) : boundary_(boundary) {}

ModalDialogHost::~ModalDialogHost() = default;

std::unique_ptr<WindowView> ModalDialogHost::MakeView(forms::Window& window) {
    auto view = std::make_unique<WindowView>(window, boundary_, WindowRole::Dialog);
    view->SetPreferences(preferences_);
    return view;
}

void ModalDialogHost::KeepReady(forms::Window& window) {
    keptReady_.insert(&window);
    if (ready_.count(&window) != 0 || window.Visible()) {
        return;
    }
    std::unique_ptr<WindowView> view = MakeView(window);
    if (WebPageView* page = view->WebBrowser()) {
        page->StartBlank();
    }
    ready_[&window] = std::move(view);
}

void ModalDialogHost::DropReady() {
    ready_.clear();
    keptReady_.clear();
}

std::unique_ptr<WindowView> ModalDialogHost::TakeReady(forms::Window& window) {
    const auto found = ready_.find(&window);
    if (found == ready_.end()) {
        return nullptr;
    }
    std::unique_ptr<WindowView> view = std::move(found->second);
    ready_.erase(found);
    // The zoom may have changed in another window since this view last showed.
    view->TakeRememberedZoom();
    return view;
}

void ModalDialogHost::PutAway(forms::Window& window, std::unique_ptr<WindowView> view) {
    if (keptReady_.count(&window) == 0 || ready_.count(&window) != 0) {
        return;
    }
    // Nothing of this opening's page is left for the next one to show, even for a frame.
    if (WebPageView* page = view->WebBrowser()) {
        page->Clear();
    }
    ready_[&window] = std::move(view);
}

void ModalDialogHost::ShowModal(forms::Window& window, std::function<void()> whenClosed) {
    // The window that was active comes back to the front when the dialog closes.
    const QPointer<QWidget> opener = QApplication::activeWindow();
    std::unique_ptr<WindowView> view = TakeReady(window);
    if (view == nullptr) {
        view = MakeView(window);
    }
    // The load runs inside the handler that opens the window: its failure ends that handler.
    boundary_.RunModel([&window] {
        window.Load();
        window.SetVisible(true);
    });

    QEventLoop loop;
    QObject::connect(view.get(), &WindowView::Closed, &loop, &QEventLoop::quit);
    view->show();
    view->raise();
    view->activateWindow();
    {
        // The handler waits here; meanwhile the user's actions enter the model again.
        DeliveryBoundary::Suspension waiting(boundary_);
        loop.exec(QEventLoop::DialogExec);
    }

    boundary_.RunModel([&window] {
        if (window.Visible()) {
            window.Unload();
            window.SetVisible(false);
        }
    });
    if (opener != nullptr && opener->isVisible()) {
        opener->activateWindow();
    }
    // Once the main window has closed, the program ends: nothing opens the window again.
    if (MainWindowShows()) {
        PutAway(window, std::move(view));
    }
    view.reset();
    whenClosed();
}

}  // namespace zemorix::desktop
