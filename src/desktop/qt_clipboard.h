#pragma once

#include "forms/clipboard.h"

namespace zemorix::desktop {

// The system clipboard through Qt. The program never puts anything there of its own accord:
// what the clipboard holds is another program's, or what the user copied out of this one
// (Ctrl+C, Ctrl+A then Ctrl+C, the page's menu), and both are the user's. The windows' clearing
// (a move over the background, the page taking the focus) therefore leaves it as it is.
class QtClipboard : public forms::Clipboard {
  public:
    std::string Text() const override;
    void ClearIfOurs() override {}
};

}  // namespace zemorix::desktop
