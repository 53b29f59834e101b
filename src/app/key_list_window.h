#pragma once

#include <functional>
#include <string>

#include "shell/secondary_window.h"

namespace zemorix::app {

// The list of every key of the program (F1), in a small window of its own over the main
// window: it never stands under the name of a record that the main window shows and covers
// none of its lists, and closing it (Esc, "关闭") gives the main window back as it was.
class KeyListWindow : public shell::SecondaryWindow {
  public:
    // `page`: the list of keys as it reads when the window opens.
    KeyListWindow(forms::Desktop& desktop, shell::SharedStore& store,
                  std::function<std::string()> page);

    void Load() override;
    // The button "关闭".
    void Search() override;

  protected:
    void Design() override;
    forms::Control& FirstEntry() override { return Picture3; }

  private:
    std::function<std::string()> page_;
};

}  // namespace zemorix::app
