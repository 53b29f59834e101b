#pragma once

#include <QObject>
#include <QTimer>

#include "desktop/delivery_boundary.h"

namespace zemorix::desktop {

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
