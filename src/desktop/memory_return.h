#pragma once

#include <QObject>
#include <QTimer>

#include "desktop/delivery_boundary.h"

namespace zemorix::desktop {

// Before any thread starts: blocks of 128 KB and more (a list's rows, a search's kept rows) are
// mapped apart and unmapped when freed, and a heap's free top beyond 128 KB is given back, in
// the heap of every thread alike. Left to itself, glibc raises both limits as large blocks come
// and go, and the heaps of the threads that read a search's lists would keep megabytes freed.
void ReturnLargeBlocksWhenFreed();

// Gives the memory that a large list refill or a module switch freed back to the system once
// the user pauses: malloc keeps freed blocks for reuse, and after a long session that is
// megabytes the program no longer needs. Each idle model restarts a short wait, so the return
// never runs while actions follow each other.
class MemoryReturn : public QObject {
  public:
    explicit MemoryReturn(DeliveryBoundary& boundary);
    ~MemoryReturn() override;
    MemoryReturn(const MemoryReturn&) = delete;
    MemoryReturn& operator=(const MemoryReturn&) = delete;

  private:
    DeliveryBoundary& boundary_;
    QTimer pause_;
    int hook_ = -1;
};

}  // namespace zemorix::desktop
