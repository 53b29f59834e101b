#include "desktop/delivery_boundary.h"

#include <QMetaObject>
#include <exception>

#include "store/store_error.h"

namespace zemorix::desktop {

int DeliveryBoundary::AddIdleHook(std::function<void()> hook) {
    idleHooks_.emplace(nextHookKey_, std::move(hook));
    return nextHookKey_++;
}

void DeliveryBoundary::RemoveIdleHook(int key) {
    idleHooks_.erase(key);
}

void DeliveryBoundary::RunIdleHooks() {
    // A hook mirrors inside a scope of its own, which ends idle again: not a second round.
    if (runningHooks_) {
        return;
    }
    runningHooks_ = true;
    for (auto& [key, hook] : idleHooks_) {
        hook();
    }
    runningHooks_ = false;
}

void DeliveryBoundary::RunModel(const std::function<void()>& code) {
    Scope scope(*this);
    code();
}

void DeliveryBoundary::Deliver(QObject* context, std::function<void()> action,
                               FailureReport report) {
    if (ModelRunning()) {
        QMetaObject::invokeMethod(
            context,
            [this, context, action = std::move(action), report = std::move(report)]() mutable {
                Deliver(context, std::move(action), std::move(report));
            },
            Qt::QueuedConnection);
        return;
    }
    RunAtBoundary(action, report);
}

bool DeliveryBoundary::DeliverNow(const std::function<void()>& action,
                                  const FailureReport& report) {
    if (ModelRunning()) {
        return false;
    }
    RunAtBoundary(action, report);
    return true;
}

void DeliveryBoundary::RunAtBoundary(const std::function<void()>& action,
                                     const FailureReport& report) {
    std::string failure;
    {
        Scope scope(*this);
        try {
            action();
        } catch (const store::QueryError& error) {
            failure = std::string("查询失败：") + error.what();
        } catch (const std::exception& error) {
            // Nothing but the store's failures is expected here; the user still reads Chinese.
            failure = std::string("操作没有完成（") + error.what() +
                      "）。请重试；如果仍然出现，请重新启动程序。";
        }
        if (!failure.empty() && failureHook_) {
            failureHook_(failure);
        }
    }
    // Reported once the model is idle again: the message box runs an event loop of its own.
    if (!failure.empty() && report) {
        report(failure);
    }
}

}  // namespace zemorix::desktop
