/*
 * Runs the program headless under random or scripted actions and checks each one. A Session wires
 * a memory clipboard and the window stack into the desktop, opens the main window, then builds the
 * generator and driver; Run feeds one line to the driver and gathers refusals, printed failures
 * and broken invariants. RunDriveFuzzer runs sessions until enough actions or a finding, and
 * compares the database folder's fingerprint before and after.
 */
#include "fuzz/drive_fuzzer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/program.h"
#include "drive/script_driver.h"
#include "drive/window_stack.h"
#include "fuzz/action_generator.h"
#include "fuzz/invariants.h"

namespace zemorix::fuzz {
namespace {

namespace fs = std::filesystem;

// Every file of the database folder, its name, size and an FNV-1a hash of its bytes.
std::string Fingerprint(const std::string& folder) {
    // Only the folder's direct entries are hashed; sorting the lines makes the fingerprint
    // independent of iteration order.
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::uint64_t hash = 1469598103934665603ULL;
        std::ifstream in(entry.path(), std::ios::binary);
        char buffer[65536];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            for (std::streamsize i = 0; i < in.gcount(); ++i) {
                hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ULL;
            }
        }
        entries.push_back(entry.path().filename().string() + " " + std::to_string(hash));
    }
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (const std::string& entry : entries) {
        all += entry + "\n";
    }
    return all;
}

// One run of the program, from the main window's load to its close or the end of the actions.
class Session {
  public:
    // The folder passed to ImageFolderIn is the parent of the absolute, normalized database
    // folder: /work/db gives /work.
    Session(const FuzzOptions& options, Random& random)
        : program_(
              desktop_,
              [&options] { return store::MedicalDatabases::OpenInFolder(options.databaseFolder); },
              app::Program::ImageFolderIn(
                  fs::absolute(options.databaseFolder).lexically_normal().parent_path().string())) {
        // The desktop gets its clipboard and modal host before the main window loads; the
        // generator and driver are built only once Form1 is open.
        desktop_.clipboard = &clipboard_;
        desktop_.modalHost = &windows_;
        windows_.OpenMain(program_.Form1());
        generator_ = std::make_unique<ActionGenerator>(program_, windows_, random);
        driver_ = std::make_unique<drive::ScriptDriver>(program_, clipboard_, windows_, output_);
    }

    bool Open() const { return windows_.Front() != nullptr; }

    // False for an action on a control the user cannot reach now (hidden, disabled, inside a
    // hidden container).
    bool UserCouldDo(const std::string& line) {
        static const std::string kActions[] = {"click", "dblclick", "select", "type",
                                               "key",   "focus",    "hover",  "press"};
        if (line.rfind("shortcut ", 0) == 0) {
            return true;
        }
        // A line with no blank, or whose first word is not a user action (print, resize, close and
        // so on), is let through, as is any shortcut line.
        const size_t blank = line.find(' ');
        if (blank == std::string::npos || std::find(std::begin(kActions), std::end(kActions),
                                                    line.substr(0, blank)) == std::end(kActions)) {
            return true;
        }
        const size_t end = line.find(' ', blank + 1);
        // The second word is the control reference; with no third word, npos as length takes the
        // rest, and select List1 3 gives List1.
        const std::string word =
            line.substr(blank + 1, end == std::string::npos ? end : end - blank - 1);
        const drive::ControlRef ref = drive::ParseControlRef(word);
        forms::Window* window = &program_.Form1();
        for (forms::Window* each : EveryWindow(program_)) {
            if (each->Name() == ref.window) {
                window = each;
            }
        }
        const forms::Control* control = window->Find(ref.control);
        return control == nullptr || UserCanReach(program_, *control);
    }

    // Runs one action; returns what went wrong.
    std::vector<std::string> Step(std::ostream& script) {
        const std::string line = generator_->Next();
        // Flushed before the line runs, so a crash inside it still leaves the line in the script
        // for replay.
        script << line << "\n" << std::flush;
        return Run(line);
    }

    // Runs one line of a script and checks what it left.
    std::vector<std::string> Run(const std::string& line) {
        // Cleared so that only what this line prints is searched for failed: lines, each cut to
        // 400 characters.
        output_.str("");
        invariants_.BeforeAction();
        std::vector<std::string> findings;
        try {
            driver_->RunLine(line);
        } catch (const drive::ScriptError& error) {
            findings.push_back(std::string("the driver refused the line: ") + error.what());
        }
        std::istringstream printed(output_.str());
        for (std::string text; std::getline(printed, text);) {
            if (text.rfind("failed: ", 0) == 0) {
                findings.push_back(text.substr(0, 400));
            }
        }
        // Invariants are skipped once the close of the main window has emptied the stack.
        if (Open()) {
            for (std::string& broken : invariants_.AfterAction()) {
                findings.push_back(std::move(broken));
            }
        }
        if (!findings.empty()) {
            findings.insert(findings.begin(), "after \"" + line.substr(0, 200) + "\":");
        }
        return findings;
    }

  private:
    forms::MemoryClipboard clipboard_;
    drive::WindowStack windows_;
    forms::Desktop desktop_;
    app::Program program_;
    Invariants invariants_{program_};
    std::unique_ptr<ActionGenerator> generator_;
    std::ostringstream output_;
    std::unique_ptr<drive::ScriptDriver> driver_;
};

}  // namespace

FuzzReport ReplayScript(const FuzzOptions& options, std::istream& script) {
    FuzzReport report;
    Random random(options.seed);
    Session session(options, random);
    report.sessions = 1;
    // Stops at the first line with findings, when the main window closes, or at the end of the
    // stream; all three are rechecked before each line.
    for (std::string line;
         report.findings.empty() && session.Open() && std::getline(script, line);) {
        // A script cut down by hand may act where no user could; it ends there.
        if (!session.UserCouldDo(line)) {
            break;
        }
        ++report.actions;
        report.findings = session.Run(line);
    }
    return report;
}

FuzzReport RunDriveFuzzer(const FuzzOptions& options, std::ostream& log) {
    FuzzReport report;
    Random random(options.seed);
    const std::string before = Fingerprint(options.databaseFolder);
    while (report.actions < options.actions && report.findings.empty()) {
        // Truncated for every session, so the file holds only the current session's header and
        // lines; the shared Random continues its sequence across sessions.
        std::ofstream script(options.scriptPath, std::ios::trunc);
        script << "# zemorix-drive-fuzz seed " << options.seed << ", session "
               << report.sessions + 1 << "\n";
        Session session(options, random);
        ++report.sessions;
        while (session.Open() && report.actions < options.actions) {
            ++report.actions;
            report.findings = session.Step(script);
            if (!report.findings.empty()) {
                break;
            }
        }
        if (report.sessions % 100 == 0) {
            log << "  " << report.actions << " actions, " << report.sessions << " sessions\n";
        }
    }
    // Taken once before the first session and once after the last: any change to the database
    // files, even after a finding, is reported.
    if (Fingerprint(options.databaseFolder) != before) {
        report.findings.push_back("the database folder changed during the run");
    }
    return report;
}

}  // namespace zemorix::fuzz
