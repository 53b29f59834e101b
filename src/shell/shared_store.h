#pragma once

#include "store/medical_databases.h"
#include "store/shared_query.h"

namespace zemorix::shell {

// The connections that the main window opens at load, and the one query text and result
// set: every window runs its queries through them.
class SharedStore {
  public:
    virtual store::MedicalDatabases& Databases() = 0;
    virtual store::SharedQuery& Query() = 0;

  protected:
    ~SharedStore() = default;
};

}  // namespace zemorix::shell
