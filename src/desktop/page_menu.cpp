/*
 * Builds and shows the page's right-click menu each time the page view asks for one. The
 * constructor connects the view's MenuRequested signal to Open, which closes any menu still open
 * and makes a fresh menu that deletes itself on closing. Each entry's shortcut label comes from
 * the command catalogue. Copy and select-all act on the engine page directly, find goes through
 * the given callback, and the two print entries appear only when the window's bound commands
 * include them.
 */
#include "desktop/page_menu.h"

#include <QFont>
#include <QKeySequence>
#include <QMenu>
#include <QWebEnginePage>
#include <utility>

#include "app/command_catalogue.h"
#include "desktop/web_page_view.h"

namespace zemorix::desktop {

// Parented to the page view, so the menu object and its connection go away with the view.
PageMenu::PageMenu(WebPageView& page, std::function<void()> openFind,
                   std::function<const std::vector<MenuCommand>&()> bound)
    : QObject(&page), page_(page), openFind_(std::move(openFind)), bound_(std::move(bound)) {
    connect(&page_, &WebPageView::MenuRequested, this, [this](QPoint at) { Open(at); });
}

void PageMenu::Open(QPoint globalPosition) {
    // menu_ is a QPointer, so it turns null once a closed menu has deleted itself; only a menu
    // still open is closed here.
    if (menu_ != nullptr) {
        menu_->close();
    }
    auto* menu = new QMenu(&page_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // In the face and size of the banner's menu.
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(11);
    menu->setFont(font);
    // The shortcut shown is the first of the command's keys, parsed as portable text; the menu as
    // connection context ties the slot's lifetime to the menu.
    auto add = [menu](const QString& title, std::string_view command, auto&& run) {
        QAction* action = menu->addAction(title);
        action->setShortcut(
            QKeySequence(QString::fromStdString(app::CommandNamed(command).keys.front()),
                         QKeySequence::PortableText));
        action->setShortcutVisibleInContextMenu(true);
        QObject::connect(action, &QAction::triggered, menu, run);
        return action;
    };
    QWebEnginePage* page = page_.page();
    add(QStringLiteral("复制"), app::command::kCopy, [page] {
        page->triggerAction(QWebEnginePage::Copy);
    })->setEnabled(page->hasSelection());
    add(QStringLiteral("全选"), app::command::kSelectAll,
        [page] { page->triggerAction(QWebEnginePage::SelectAll); });
    add(QStringLiteral("查找"), app::command::kFind, [this] { openFind_(); });
    // Printing is the main window's: listed where the window has bound it.
    for (const auto& [command, title] :
         {std::pair{app::command::kPrint, QStringLiteral("打印")},
          std::pair{app::command::kSavePdf, QStringLiteral("另存为 PDF")}}) {
        // bound_ is asked at each opening, so the list follows the window's current bindings; each
        // matching entry adds its own item.
        for (const MenuCommand& bound : bound_()) {
            if (bound.name == command) {
                add(title, command, bound.run);
            }
        }
    }
    // Remembered so that the next Open can close this one first.
    menu_ = menu;
    menu->popup(globalPosition);
}

}  // namespace zemorix::desktop
