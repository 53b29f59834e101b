#include "desktop/memory_return.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zemorix::desktop {
namespace {

// Long enough that typing or stepping through a list never waits on it.
constexpr int kPauseMilliseconds = 400;

}  // namespace

void ReturnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    constexpr int kLargeBlock = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, kLargeBlock);
#endif
}

MemoryReturn::MemoryReturn(DeliveryBoundary& boundary) : boundary_(boundary) {
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMilliseconds);
    connect(&pause_, &QTimer::timeout, this, [] {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
    hook_ = boundary_.AddIdleHook([this] { pause_.start(); });
    // What start-up built and dropped (the first fill of the lists) goes back as well.
    pause_.start();
}

MemoryReturn::~MemoryReturn() {
    boundary_.RemoveIdleHook(hook_);
}

}  // namespace zemorix::desktop
