#include "app/page_window.h"

namespace zemorix::app {

PageWindow::PageWindow(std::string name, forms::Desktop& desktop, shell::SharedStore& store,
                       const std::string& title, std::function<std::string()> page)
    : SecondaryWindow(std::move(name), desktop, store, title, title,
                      "(*按 Esc 或“关闭”回到主窗口)"),
      page_(std::move(page)) {
    Design();
}

void PageWindow::Design() {
    SecondaryWindow::Design();
    Label11.SetCaption("关闭");
    Picture3.Move(ScaleWidth() - 240 - 735, 960, 735, 375);
    PlacePage(1440);
}

void PageWindow::Load() {
    SecondaryWindow::Load();
    ShowHtmlPage(page_());
}

void PageWindow::Search() {
    Unload();
}

}  // namespace zemorix::app
