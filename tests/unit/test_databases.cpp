/*
 * Builds each named fixture's databases at most once per test process, caching the folder by name,
 * and sets up a Program on the headless desktop whose clipboard and modal host point at the
 * fixture's own members before the Program and its main window are made.
 */
#include "test_databases.h"

#include <unistd.h>

#include <filesystem>
#include <map>

#include "sampledb/database_builder.h"

namespace zemorix::testing {

std::string FixtureDatabases(const std::string& name) {
    static std::map<std::string, std::string> built;
    auto found = built.find(name);
    if (found != built.end()) {
        return found->second;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("zemorix-test-" + std::to_string(::getpid())) / name;
    // Clears a folder left by an earlier process that had the same id.
    std::filesystem::remove_all(folder);
    sampledb::BuildDatabases(std::string(ZEMORIX_FIXTURE_DIR) + "/" + name, folder.string());
    return built[name] = folder.string();
}

LoadedForm::LoadedForm(const std::string& databaseFolder, history::PlaceKeeper* keeper) {
    desktop.clipboard = &clipboard;
    desktop.modalHost = &windows;
    program = std::make_unique<app::Program>(
        desktop, [databaseFolder] { return store::MedicalDatabases::OpenInFolder(databaseFolder); },
        "", keeper);
    form = &program->Form1();
    windows.OpenMain(*form);
}

}  // namespace zemorix::testing
