#include "desktop/modal_dialog_host.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include "desktop/web_page_view.h"
#include "desktop/window_view.h"

namespace zemorix::desktop {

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
    timers_ = std::make_unique<QObject>();
    ready_.clear();
    keptReady_.clear();
}

void ModalDialogHost::MakeReadyLater(forms::Window& window) {
    // Not at once: the user's next action comes first, and the new view's page engine starts
    // while the user reads.
    constexpr int kReadyAgainMs = 1000;
    QTimer::singleShot(kReadyAgainMs, timers_.get(), [this, &window] {
        if (keptReady_.count(&window) != 0) {
            KeepReady(window);
        }
    });
}

void ModalDialogHost::ShowModal(forms::Window& window, std::function<void()> whenClosed) {
    // The window that was active comes back to the front when the dialog closes.
    const QPointer<QWidget> opener = QApplication::activeWindow();
    std::unique_ptr<WindowView> view;
    if (const auto found = ready_.find(&window); found != ready_.end()) {
        view = std::move(found->second);
        ready_.erase(found);
    } else {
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
    view.reset();

    boundary_.RunModel([&window] {
        if (window.Visible()) {
            window.Unload();
            window.SetVisible(false);
        }
    });
    if (opener != nullptr && opener->isVisible()) {
        opener->activateWindow();
    }
    if (keptReady_.count(&window) != 0) {
        MakeReadyLater(window);
    }
    whenClosed();
}

}  // namespace zemorix::desktop
