#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <string>

namespace zemorix::desktop {

// Where the user's actions enter the model, for every window of the program: one action at a
// time, and a failure ends the action and is reported to the user here. Qt events that the
// mirroring causes while the model runs must not start a second action inside the first: they
// wait until the model has returned.
class DeliveryBoundary {
  public:
    using FailureReport = std::function<void(const std::string& message)>;

    DeliveryBoundary() = default;
    DeliveryBoundary(const DeliveryBoundary&) = delete;
    DeliveryBoundary& operator=(const DeliveryBoundary&) = delete;

    bool ModelRunning() const { return depth_ > 0; }

    // Runs model code that is not a user action (start-up, a window's load). Exceptions pass
    // through; Qt events that the mirroring causes are delivered after it returns.
    void RunModel(const std::function<void()>& code);

    // Delivers a user action now, or, while the model is running, as soon as it has returned.
    // A queued action is dropped when `context` is gone by then.
    void Deliver(QObject* context, std::function<void()> action, FailureReport report);
    // The same, for actions whose outcome the caller needs now; returns false when the model is
    // running and the action was dropped.
    bool DeliverNow(const std::function<void()>& action, const FailureReport& report);

    // Called each time the model has returned and is idle (and before a handler waits for the
    // user in a modal window): a view catches up there with what it put off while the model
    // ran. Returns the hook's key for RemoveIdleHook.
    int AddIdleHook(std::function<void()> hook);
    // Runs inside a failed action, before the model is idle again and before the user is told:
    // what the action left half done is put right there.
    void SetFailureHook(FailureReport hook) { failureHook_ = std::move(hook); }
    void RemoveIdleHook(int key);

    // Marks the model as running for its lifetime: the mirroring of a model change.
    class Scope {
      public:
        explicit Scope(DeliveryBoundary& boundary) : boundary_(boundary) { ++boundary_.depth_; }
        ~Scope() {
            if (--boundary_.depth_ == 0) {
                boundary_.RunIdleHooks();
            }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        DeliveryBoundary& boundary_;
    };

    // A handler waits in a nested event loop (a modal window) for the user: for the lifetime
    // of this object the model is idle, and the user's actions enter it again.
    class Suspension {
      public:
        explicit Suspension(DeliveryBoundary& boundary)
            : depth_(boundary.depth_), saved_(boundary.depth_) {
            depth_ = 0;
            boundary.RunIdleHooks();
        }
        ~Suspension() { depth_ = saved_; }
        Suspension(const Suspension&) = delete;
        Suspension& operator=(const Suspension&) = delete;

      private:
        int& depth_;
        int saved_;
    };

  private:
    void RunAtBoundary(const std::function<void()>& action, const FailureReport& report);
    void RunIdleHooks();

    int depth_ = 0;
    FailureReport failureHook_;
    std::map<int, std::function<void()>> idleHooks_;
    int nextHookKey_ = 0;
    bool runningHooks_ = false;
};

}  // namespace zemorix::desktop
