#pragma once

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <vector>

#include "desktop/menu_command.h"

namespace zemorix::desktop {

class WebPageView;

// The menu of a window's page, at a right click: 复制, 全选, 查找, and where the window prints
// (the main window) 打印 and 另存为 PDF, each doing what its keys do, with the keys named.
// Nothing in it navigates or loads: the page stays the one the program wrote.
class PageMenu : public QObject {
  public:
    // `openFind` opens the window's find bar; `bound` gives the commands the window has bound
    // (printing is listed where it is one of them).
    PageMenu(WebPageView& page, std::function<void()> openFind,
             std::function<const std::vector<MenuCommand>&()> bound);

    // Opens the menu at `globalPosition`; it goes when an entry is chosen or it is closed.
    void Open(QPoint globalPosition);

  private:
    WebPageView& page_;
    std::function<void()> openFind_;
    std::function<const std::vector<MenuCommand>&()> bound_;
    QPointer<QMenu> menu_;  // the menu while it is open
};

}  // namespace zemorix::desktop
