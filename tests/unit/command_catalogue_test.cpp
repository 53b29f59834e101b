#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "app/command_catalogue.h"
#include "test_databases.h"

namespace zemorix::app {
namespace {

// A key that ran two commands would run whichever Qt found first; a name twice would make
// one record unreachable.
TEST(CommandCatalogue, NoKeyAndNoNameRunsTwoCommands) {
    std::map<std::string, std::string> keyOwner;
    std::set<std::string> names;
    for (const CommandRecord& record : CommandRecords()) {
        if (record.note) {
            continue;
        }
        EXPECT_TRUE(names.insert(record.name).second) << record.name;
        for (const auto* keys : {&record.keys, &record.alsoKeys}) {
            for (const std::string& key : *keys) {
                const auto [at, added] = keyOwner.emplace(key, record.name);
                EXPECT_TRUE(added) << key << ": " << at->second << " and " << record.name;
            }
        }
    }
    EXPECT_THROW(CommandNamed("no-such-command"), std::logic_error);
}

// The page of keys names other commands' keys through their records.
TEST(CommandCatalogue, RowsShowTheKeysOfTheCommandsTheyName) {
    const struct {
        std::string_view name;
        std::string keys;
        std::string row;
    } cases[] = {
        {command::kNavigationEntry, "Alt+1 … Alt+6",
         "窗口上方的导航项（疾病、药品、症状、信息、禁忌、配伍），从左到右"},
        {command::kFocusSearch, "Ctrl+L、Ctrl+K", "光标移到搜索框并选中其中文字"},
        {command::kFind, "Ctrl+F", "在页面中查找；F3、Shift+F3：查找下一个、上一个"},
        {command::kZoomIn, "Ctrl++、Ctrl+-、Ctrl+0", "放大、缩小页面，恢复原始大小"},
        {command::kCloseWindow, "Esc、Ctrl+W", "关闭查询窗口、快捷键一览和使用说明"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeysText(CommandNamed(c.name)), c.keys) << c.name;
        EXPECT_EQ(RowText(CommandNamed(c.name)), c.row) << c.name;
    }
}

// Other pages name keys by their commands, a key of a series or a second key by its place;
// a name or place no record has is a fault, never a blank in the page.
TEST(CommandCatalogue, TextsNameKeysByTheirCommands) {
    EXPECT_EQ(WithKeys("{navigation-entry} 至 {navigation-entry:last}；{focus-search:2}；{quit}"),
              "Alt+1 至 Alt+6；Ctrl+K；Ctrl+Q");
    EXPECT_EQ(WithKeys("没有键 {"), "没有键 {");
    for (const char* wrong : {"{no-such-command}", "{focus-search:3}", "{quit:0}"}) {
        EXPECT_THROW(WithKeys(wrong), std::logic_error) << wrong;
    }
}

// The window's own commands are made from the records: each shortcut names its record and
// runs by the record's first key, and the mouse's buttons find "back" and "forward" by name.
TEST(CommandCatalogue, TheWindowsShortcutsAreTheRecords) {
    testing::LoadedForm loaded{testing::FixtureDatabases("windows")};
    std::set<std::string> named;
    for (const forms::Window* window :
         {static_cast<const forms::Window*>(loaded.form),
          static_cast<const forms::Window*>(&loaded.program->Form2())}) {
        for (const forms::Shortcut& shortcut : window->Shortcuts) {
            const CommandRecord& record = CommandNamed(shortcut.name);
            EXPECT_EQ(shortcut.keys, record.keys.front()) << shortcut.name;
            EXPECT_EQ(shortcut.title, record.title) << shortcut.name;
            named.insert(shortcut.name);
        }
    }
    for (std::string_view name : {command::kBack, command::kForward, command::kKeyList,
                                  command::kGuide, command::kPrescriptionCheck}) {
        EXPECT_TRUE(named.count(std::string(name))) << name;
    }
}

}  // namespace
}  // namespace zemorix::app
