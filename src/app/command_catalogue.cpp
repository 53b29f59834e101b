/*
 * Builds the program's single table of command records on first use and answers every lookup and
 * text from it. CommandNamed scans the table in order and never returns a note. WithKeys expands
 * "{name}" references in row and keys texts through KeyNamed. Each reference must name a record
 * with keys, or a std::logic_error is thrown. KeysText and RowText give the two columns of a row
 * on the page of keys, and ShortcutFor turns a record into a window shortcut on its first key.
 */
#include "app/command_catalogue.h"

#include <stdexcept>
#include <tuple>

namespace zemorix::app {
namespace {

// add pushes a full record. note pushes a nameless row that has only shown keys and text, with
// note set so CommandNamed skips it. The order of pushes is the order of rows.
std::vector<CommandRecord> MakeRecords() {
    std::vector<CommandRecord> records;
    auto add = [&records](CommandRecord record) { records.push_back(std::move(record)); };
    auto note = [&records](std::string keys, std::string does) {
        CommandRecord record;
        record.keysShown = std::move(keys);
        record.does = std::move(does);
        record.note = true;
        records.push_back(std::move(record));
    };
    // The page of keys lists them in this order.
    add({.name = "key-list", .keys = {"F1"}, .title = "快捷键一览", .does = "显示本快捷键一览"});
    // series makes KeysText show only the ends, "Alt+1 … Alt+6".
    add({.name = "navigation-entry",
         .keys = {"Alt+1", "Alt+2", "Alt+3", "Alt+4", "Alt+5", "Alt+6"},
         .does = "窗口上方的导航项（疾病、药品、症状、信息、禁忌、配伍），从左到右",
         .series = true});
    add({.name = "focus-search",
         .keys = {"Ctrl+L", "Ctrl+K"},
         .does = "光标移到搜索框并选中其中文字"});
    note(
        "Enter",
        "在搜索框或查询窗口的输入框中：搜索；在处方配伍检查中：加入选中的建议药品、唯一的建议药品或"
        "完整输入的药品名");
    note("↓、↑", "在搜索框中：进入下拉的建议列表；在列表的第一项上按 ↑ 回到搜索框");
    // The references in `does` are expanded only when the row is shown, after the whole table
    // exists, so they may name records added further down.
    add({.name = "find",
         .keys = {"Ctrl+F"},
         .title = "在页面中查找",
         .does = "在页面中查找；{find-next}、{find-previous}：查找下一个、上一个"});
    add({.name = "copy",
         .keys = {"Ctrl+C"},
         .alsoKeys = {"Ctrl+Ins"},
         .does = "复制：输入框中选中的文字、列表中选中的一行，或页面中选中的内容"});
    add({.name = "select-all", .keys = {"Ctrl+A"}, .does = "全选：输入框中的文字，或整个页面"});
    // keysShown replaces the keys column, expanding to "Ctrl++、Ctrl+-、Ctrl+0".
    add({.name = "zoom-in",
         .keys = {"Ctrl++"},
         .alsoKeys = {"Ctrl+="},
         .title = "放大页面",
         .does = "放大、缩小页面，恢复原始大小",
         .keysShown = "{zoom-in}、{zoom-out}、{reset-zoom}"});
    add({.name = "print",
         .keys = {"Ctrl+P"},
         .title = "打印页面…",
         .does = "打印当前页面，页首印有页面标题、数据版本和日期"});
    add({.name = "save-pdf",
         .keys = {"Ctrl+Shift+S"},
         .title = "将页面另存为 PDF…",
         .does = "将当前页面另存为 PDF 文件，默认文件名为页面标题"});
    add({.name = "open-menu",
         .keys = {"F10", "Alt+M"},
         .does = "打开主窗口横幅右端的菜单：各项命令及其快捷键"});
    note("Delete", "在处方配伍检查的药品列表中：移除选中的药品");
    note("Esc", "收起搜索框下的建议列表，露出原来的内容");
    add({.name = "close-window",
         .keys = {"Esc", "Ctrl+W"},
         .alsoKeys = {"Ctrl+F4"},
         .does = "关闭查询窗口、快捷键一览和使用说明"});
    add({.name = "quit", .keys = {"Ctrl+Q"}, .does = "退出程序"});
    // The window's own commands, run in the model: their title is their row.
    for (auto [name, keys, title] : {
             std::tuple{"prescription-check", "Ctrl+R", "处方配伍检查"},
             std::tuple{"guide", "Shift+F1",
                        "使用说明：怎样查询、导入本单位的数据、数据存放在哪里"},
             std::tuple{"full-text-search", "Ctrl+Shift+F", "全文检索：查找所有页面中出现的词语"},
             std::tuple{"back", "Alt+Left", "后退：回到上一个浏览的页面"},
             std::tuple{"forward", "Alt+Right", "前进：回到后退前的页面"},
             std::tuple{"recent", "Ctrl+H", "最近浏览：最近打开的 100 个页面"},
             std::tuple{"favourite", "Ctrl+D", "收藏或取消收藏当前的疾病、药品或文章"},
             std::tuple{"favourites", "Ctrl+Shift+D", "收藏夹：打开收藏的页面"},
         }) {
        add({.name = name, .keys = {keys}, .title = title, .does = title});
    }
    // Rows of their own on none: named in another's row.
    add({.name = "find-next", .keys = {"F3"}, .alsoKeys = {"Ctrl+G"}});
    add({.name = "find-previous", .keys = {"Shift+F3"}, .alsoKeys = {"Ctrl+Shift+G"}});
    add({.name = "zoom-out", .keys = {"Ctrl+-"}, .title = "缩小页面"});
    add({.name = "reset-zoom", .keys = {"Ctrl+0"}, .title = "恢复页面原始大小"});
    // The menu's entries without keys.
    add({.name = "import", .title = "导入数据…"});
    add({.name = "restore", .title = "恢复上一版数据"});
    add({.name = "about", .title = "关于"});
    return records;
}

// The key "{name}", "{name:N}" (its N-th key) or "{name:last}" stands for.
std::string KeyNamed(std::string_view reference) {
    const size_t colon = reference.find(':');
    const CommandRecord& record = CommandNamed(reference.substr(0, colon));
    if (colon == std::string_view::npos) {
        return record.keys.front();
    }
    const std::string_view which = reference.substr(colon + 1);
    if (which == "last") {
        return record.keys.back();
    }
    // std::stoul throws std::invalid_argument when `which` starts with no digit. Numbering starts
    // at 1, so 0 is rejected below.
    const size_t n = std::stoul(std::string(which));
    if (n == 0 || n > record.keys.size()) {
        throw std::logic_error("no key " + std::string(reference));
    }
    return record.keys[n - 1];
}

}  // namespace

// Copies the text up to each '{' and replaces everything between it and the next '}'. An unmatched
// '{' ends the expansion and the rest is copied as it stands, so "a{b" stays "a{b".
std::string WithKeys(const std::string& text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        // With no '{' left, close stays npos and the remainder is copied.
        const size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, open - at);
        out += KeyNamed(std::string_view(text).substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return out;
}

const std::vector<CommandRecord>& CommandRecords() {
    // A function-local static is built once, on the first call, with thread-safe initialization.
    static const std::vector<CommandRecord> records = MakeRecords();
    return records;
}

// A linear scan in which the first matching record wins.
const CommandRecord& CommandNamed(std::string_view name) {
    for (const CommandRecord& record : CommandRecords()) {
        if (!record.note && record.name == name) {
            return record;
        }
    }
    throw std::logic_error("no command named " + std::string(name));
}

std::string KeysText(const CommandRecord& record) {
    if (!record.keysShown.empty()) {
        return WithKeys(record.keysShown);
    }
    if (record.series && !record.keys.empty()) {
        return record.keys.front() + " … " + record.keys.back();
    }
    std::string text;
    for (const std::string& key : record.keys) {
        // Keys are joined with "、", as in "Ctrl+L、Ctrl+K"; no keys give "".
        text += (text.empty() ? "" : "、") + key;
    }
    return text;
}

std::string RowText(const CommandRecord& record) {
    return WithKeys(record.does);
}

// The record must have at least one key, because front() is read.
forms::Shortcut ShortcutFor(std::string_view name, std::function<void()> action) {
    const CommandRecord& record = CommandNamed(name);
    return {record.name, record.keys.front(), record.title, std::move(action)};
}

}  // namespace zemorix::app
