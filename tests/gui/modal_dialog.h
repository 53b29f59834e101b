#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "desktop/web_page_view.h"
#include "desktop/window_view.h"

namespace zemorix::desktop {

// Runs `open`, a user action that shows a window of the model modally, and, from inside the
// dialog's event loop once the dialog is active and its blank page has loaded, `whileOpen` on
// the dialog's view. `open` returns when the dialog has closed; a dialog that `whileOpen`
// leaves open is closed then. Returns whether the dialog showed.
inline bool WithModalDialog(const std::function<void()>& open,
                            const std::function<void(WindowView&)>& whileOpen, int patienceMs) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
        QPointer<WindowView> dialog;
        shown = QTest::qWaitFor(
            [&] {
                dialog = qobject_cast<WindowView*>(QApplication::activeModalWidget());
                return dialog != nullptr && dialog->isActiveWindow() &&
                       dialog->WebBrowser() != nullptr && dialog->WebBrowser()->BlankLoaded();
            },
            patienceMs);
        if (shown) {
            whileOpen(*dialog);
        }
        if (dialog != nullptr && dialog->isVisible()) {
            dialog->close();
        }
    });
    open();
    return shown;
}

// Runs `action` and reads and accepts every message box that comes up meanwhile; returns them,
// each as "title|text", in the order they came.
inline std::vector<QString> MessageBoxesDuring(const std::function<void()>& action) {
    std::vector<QString> boxes;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back(box->windowTitle() + "|" + box->text());
            box->accept();
        }
    });
    closer.start(20);
    action();
    closer.stop();
    return boxes;
}

}  // namespace zemorix::desktop
