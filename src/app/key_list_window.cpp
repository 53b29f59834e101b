#include "app/key_list_window.h"

namespace zemorix::app {

KeyListWindow::KeyListWindow(forms::Desktop& desktop, shell::SharedStore& store,
                             std::function<std::string()> page)
    : SecondaryWindow("Form8", desktop, store, "快捷键一览", "快捷键一览",
                      "(*按 Esc 或“关闭”回到主窗口)"),
      page_(std::move(page)) {
    Design();
}

void KeyListWindow::Design() {
    SecondaryWindow::Design();
    Label11.SetCaption("关闭");
    Picture3.Move(ScaleWidth() - 240 - 735, 960, 735, 375);
    PlacePage(1440);
}

void KeyListWindow::Load() {
    SecondaryWindow::Load();
    ShowHtmlPage(page_());
}

void KeyListWindow::Search() {
    Unload();
}

}  // namespace zemorix::app
