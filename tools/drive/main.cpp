// zemorix-drive [--db DIR] [--places FILE] [SCRIPT] | --help: runs a script of user actions against
// the windows, headless, on real databases, and prints what the controls hold.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "app/program.h"
#include "drive/script_driver.h"
#include "history/place_keeper.h"
#include "store/store_error.h"

namespace {

std::string ProgramFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

// The absolute path of the folder that holds `folder`.
std::string FolderAbove(const std::string& folder) {
    std::filesystem::path path = std::filesystem::absolute(folder).lexically_normal();
    if (!path.has_filename()) {
        path = path.parent_path();  // "DIR/" names DIR
    }
    return path.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> databaseFolder;
    std::optional<std::string> scriptPath;
    std::optional<std::string> placesPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" && argc == 2) {
            std::cout << zemorix::drive::ScriptDriver::Help();
            return 0;
        }
        if (arg == "--db" && i + 1 < argc && !databaseFolder) {
            databaseFolder = argv[++i];
            if (databaseFolder->empty()) {
                // An empty folder name is a mistake in the caller, not the default folder.
                std::cerr << "zemorix-drive: --db needs a folder name\n";
                return 2;
            }
        } else if (arg == "--places" && i + 1 < argc && !placesPath && argv[i + 1][0] != '\0') {
            placesPath = argv[++i];
        } else if (!scriptPath && !arg.empty() && arg.rfind("--", 0) != 0) {
            scriptPath = arg;
        } else {
            std::cerr << "usage: zemorix-drive [--db DIR] [--places FILE] [SCRIPT]\n";
            return 2;
        }
    }

    zemorix::forms::MemoryClipboard clipboard;
    zemorix::drive::WindowStack windows;
    zemorix::forms::Desktop desktop;  // 1280 x 800 pixels, the headless frame
    desktop.clipboard = &clipboard;
    desktop.modalHost = &windows;
    const std::string programFolder = ProgramFolder();
    // The recent pages and the favourites: in the file given, else for this run only.
    std::optional<zemorix::history::FilePlaceKeeper> placeFile;
    if (placesPath) {
        placeFile.emplace(*placesPath);
    }
    // With --db, the folder that holds DIR stands for the program folder.
    const std::string imageFolder = zemorix::app::Program::ImageFolderIn(
        databaseFolder ? FolderAbove(*databaseFolder) : programFolder);
    zemorix::app::Program program(
        desktop,
        [&] {
            // Without --db, the data folder the program would read.
            return databaseFolder ? zemorix::store::MedicalDatabases::OpenInFolder(*databaseFolder)
                                  : zemorix::store::MedicalDatabases::OpenChosen(
                                        zemorix::store::DataRoots::OfThisMachine(programFolder));
        },
        imageFolder, placeFile ? &*placeFile : nullptr);
    try {
        // The blank page counts as loaded at once; the window then becomes active.
        windows.OpenMain(program.Form1());
    } catch (const zemorix::store::StartupError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }

    zemorix::drive::ScriptDriver driver(program, clipboard, windows, std::cout);
    if (!scriptPath) {
        return driver.Run(std::cin, std::cerr);
    }
    std::ifstream script(*scriptPath);
    if (!script || std::filesystem::is_directory(*scriptPath)) {
        std::cerr << "zemorix-drive: cannot read " << *scriptPath << "\n";
        return 2;
    }
    return driver.Run(script, std::cerr);
}
