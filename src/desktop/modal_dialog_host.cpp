#include "desktop/modal_dialog_host.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <memory>

#include "desktop/window_view.h"

namespace zemorix::desktop {

void ModalDialogHost::ShowModal(forms::Window& window, std::function<void()> whenClosed) {
    // The window that was active comes back to the front when the dialog closes.
    const QPointer<QWidget> opener = QApplication::activeWindow();
    auto view = std::make_unique<WindowView>(window, boundary_, WindowRole::Dialog);
    view->SetPreferences(preferences_);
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
    whenClosed();
}

}  // namespace zemorix::desktop
