#include "app/shortcut_page.h"

#include <set>

namespace zemorix::app {
namespace {

struct Key {
    const char* keys;
    const char* does;
};

// The keys the desktop handles itself (its window keyboard); kept here beside the model's
// commands so that the page names them all.
constexpr Key kDesktopKeys[] = {
    {"F1", "显示本快捷键一览"},
    {"Alt+1 … Alt+9", "窗口上方的导航项（疾病、药品、症状、信息、禁忌、配伍），从左到右"},
    {"Ctrl+L、Ctrl+K", "光标移到搜索框并选中其中文字"},
    {"Enter",
     "在搜索框或查询窗口的输入框中：搜索；在处方配伍检查中：加入选中的建议药品、唯一的建议药品或"
     "完整输入的药品名"},
    {"↓、↑", "在搜索框中：进入下拉的建议列表；在列表的第一项上按 ↑ 回到搜索框"},
    {"Ctrl+F", "在页面中查找；F3、Shift+F3：查找下一个、上一个"},
    {"Ctrl+C", "复制：输入框中选中的文字、列表中选中的一行，或页面中选中的内容"},
    {"Ctrl+A", "全选：输入框中的文字，或整个页面"},
    {"Ctrl++、Ctrl+-、Ctrl+0", "放大、缩小页面，恢复原始大小"},
    {"Ctrl+P", "打印当前页面，页首印有页面标题、数据版本和日期"},
    {"Ctrl+Shift+S", "将当前页面另存为 PDF 文件，默认文件名为页面标题"},
    {"F10、Alt+M", "打开主窗口横幅右端的菜单：各项命令及其快捷键"},
    {"Delete", "在处方配伍检查的药品列表中：移除选中的药品"},
    {"Esc", "收起搜索框下的建议列表，露出原来的内容"},
    {"Esc、Ctrl+W", "关闭查询窗口、快捷键一览和使用说明"},
    {"Ctrl+Q", "退出程序"},
};

std::string Row(const std::string& keys, const std::string& does) {
    return "<TR><TD style=\"PADDING: 4px 16px 4px 0; WHITE-SPACE: nowrap\"><B>" + keys +
           "</B></TD><TD>" + does + "</TD></TR>";
}

}  // namespace

std::string ShortcutPage(const std::vector<const forms::Window*>& windows) {
    std::string rows;
    for (const Key& key : kDesktopKeys) {
        rows += Row(key.keys, key.does);
    }
    std::set<std::string> listed;
    for (const forms::Window* window : windows) {
        for (const forms::Shortcut& shortcut : window->Shortcuts) {
            if (shortcut.keys != "F1" && listed.insert(shortcut.keys).second) {
                rows += Row(shortcut.keys, shortcut.title);
            }
        }
    }
    return "<P style=\"FONT-SIZE: 14pt\"><B>快捷键一览</B></P><TABLE style=\"FONT-SIZE: 12pt\">" +
           rows +
           "</TABLE><P style=\"FONT-SIZE: 12pt\">使用说明（怎样查询、导入本单位的数据、数据存放在"
           "哪里、恢复上一版数据）：按 "
           "Shift+F1，或从菜单打开。菜单中还有“导入数据…”“恢复上一版数据”"
           "和“关于”。</P>";
}

}  // namespace zemorix::app
