#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/window.h"

namespace zemorix::app {

// One record per command of the program: the window's own (run in the model) and the
// desktop's (find, zoom, printing, the menu). The key bindings, the banner's menu, the page of
// keys (F1) and the mouse's back and forward buttons are all made from these records, and
// refer to a command by its name, never by its keys.
struct CommandRecord {
    std::string name{};
    // The keys as shown, in portable text ("Ctrl+Shift+S"); the first one names the command in
    // the menu. A series (the navigation entries) reaches its entries in order.
    std::vector<std::string> keys{};
    // Keys that run it too without being shown (the platform's other key for the same thing).
    std::vector<std::string> alsoKeys{};
    // Its entry in the banner's menu; empty when it has none.
    std::string title{};
    // Its row on the page of keys; empty when it has no row of its own. "{name}" stands for
    // that command's first key.
    std::string does{};
    // The keys column of its row, when not its own keys: "{name}" as in `does`.
    std::string keysShown{};
    bool series = false;
    // A note of the page of keys on keys the controls handle themselves, not a command.
    bool note = false;
};

// Every record, in the order of the page of keys.
const std::vector<CommandRecord>& CommandRecords();
// The record named `name`; a name no record has is a fault of the program (std::logic_error).
const CommandRecord& CommandNamed(std::string_view name);
// The keys of the record as its row shows them ("Ctrl+L、Ctrl+K", "Alt+1 … Alt+6").
std::string KeysText(const CommandRecord& record);
// `text` with each "{name}" replaced by that command's first key, "{name:N}" by its N-th key
// and "{name:last}" by its last; a name no record has is a fault of the program.
std::string WithKeys(const std::string& text);
// The text of the record's row, its "{name}" replaced.
std::string RowText(const CommandRecord& record);

// The window's shortcut for the model command `name`, running `action`.
forms::Shortcut ShortcutFor(std::string_view name, std::function<void()> action);

// The names the program's code refers to.
namespace command {
inline constexpr std::string_view kKeyList = "key-list";
inline constexpr std::string_view kNavigationEntry = "navigation-entry";
inline constexpr std::string_view kFocusSearch = "focus-search";
inline constexpr std::string_view kFind = "find";
inline constexpr std::string_view kFindNext = "find-next";
inline constexpr std::string_view kFindPrevious = "find-previous";
inline constexpr std::string_view kCopy = "copy";
inline constexpr std::string_view kSelectAll = "select-all";
inline constexpr std::string_view kZoomIn = "zoom-in";
inline constexpr std::string_view kZoomOut = "zoom-out";
inline constexpr std::string_view kResetZoom = "reset-zoom";
inline constexpr std::string_view kPrint = "print";
inline constexpr std::string_view kSavePdf = "save-pdf";
inline constexpr std::string_view kOpenMenu = "open-menu";
inline constexpr std::string_view kCloseWindow = "close-window";
inline constexpr std::string_view kQuit = "quit";
inline constexpr std::string_view kPrescriptionCheck = "prescription-check";
inline constexpr std::string_view kGuide = "guide";
inline constexpr std::string_view kFullTextSearch = "full-text-search";
inline constexpr std::string_view kBack = "back";
inline constexpr std::string_view kForward = "forward";
inline constexpr std::string_view kRecent = "recent";
inline constexpr std::string_view kFavourite = "favourite";
inline constexpr std::string_view kFavourites = "favourites";
inline constexpr std::string_view kImport = "import";
inline constexpr std::string_view kRestore = "restore";
inline constexpr std::string_view kAbout = "about";
}  // namespace command

}  // namespace zemorix::app
