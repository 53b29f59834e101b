#pragma once

#include "forms/clipboard.h"

namespace zemorix::desktop {

// The system clipboard through Qt.
class QtClipboard : public forms::Clipboard {
  public:
    std::string Text() const override;
    // Qt knows whether the clipboard holds data this process put there; anything else is
    // another program's and stays.
    void ClearIfOurs() override;
};

}  // namespace zemorix::desktop
