#pragma once

#include <functional>
#include <string>

#include "shell/secondary_window.h"

namespace zemorix::app {

// A page of the program's own (the list of every key, the user's guide) in a small window of
// its own over the main window: it never stands under the name of a record that the main window
// shows and covers none of its lists, and closing it (Esc, "关闭") gives the main window back as
// it was.
class PageWindow : public shell::SecondaryWindow {
  public:
    // `title`: the window's caption and banner title; `page`: the page as it reads when the
    // window opens.
    PageWindow(std::string name, forms::Desktop& desktop, shell::SharedStore& store,
               const std::string& title, std::function<std::string()> page);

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
