#pragma once

#include <QObject>
#include <string_view>

#include "desktop/user_actions.h"

namespace zemorix::desktop {

class WindowView;

// The mouse's back and forward buttons anywhere over a window (the page included) run the
// window's own commands "back" and "forward", as their keys do.
class HistoryButtons : public QObject {
  public:
    HistoryButtons(WindowView& view, UserActions& actions);
    ~HistoryButtons() override;
    HistoryButtons(const HistoryButtons&) = delete;
    HistoryButtons& operator=(const HistoryButtons&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Runs the window's command named `name`; false when the window has none.
    bool Run(std::string_view name);

    WindowView& view_;
    UserActions& actions_;
};

}  // namespace zemorix::desktop
