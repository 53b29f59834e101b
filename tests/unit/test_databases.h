#pragma once

#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "app/program.h"
#include "drive/window_stack.h"
#include "forms/clipboard.h"
#include "forms/window.h"
#include "shell/form1.h"

namespace zemorix::testing {

// Builds the fixture's databases (tests/fixtures/NAME) into a fresh folder once per test
// run and returns that folder.
std::string FixtureDatabases(const std::string& name);

// A loaded main window on a database folder, on the headless desktop; the secondary windows
// open in front of it as in the script driver.
struct LoadedForm {
    // `keeper`: where the recent pages and favourites are kept (nullptr: in memory).
    explicit LoadedForm(const std::string& databaseFolder, history::PlaceKeeper* keeper = nullptr);
    forms::MemoryClipboard clipboard;
    drive::WindowStack windows;
    forms::Desktop desktop;
    std::unique_ptr<app::Program> program;
    shell::Form1* form = nullptr;
};

}  // namespace zemorix::testing
