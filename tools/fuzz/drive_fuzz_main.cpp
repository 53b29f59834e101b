// zemorix-drive-fuzz --db DIR [--seed N] [--actions N] [--script FILE]: random user actions on
// the three windows through the script driver, checked after every action.
// zemorix-drive-fuzz --db DIR --replay FILE: the same checks after each line of a script.
#include <charconv>
#include <fstream>
#include <iostream>

#include "fuzz/drive_fuzzer.h"
#include "store/store_error.h"

namespace {

// True only when the whole text is a number that fits Number: from_chars rejects a leading plus or
// blank, the end check rejects trailing characters such as the x in 12x, and a minus sign fails
// for the unsigned seed.
template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    zemorix::fuzz::FuzzOptions options;
    std::string replay;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Every option takes a value, so a flag given as the last argument, or an unknown one,
        // falls through to the usage message and exit status 2.
        bool ok = hasValue;
        if (arg == "--db" && hasValue) {
            options.databaseFolder = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            ok = ParseNumber(argv[++i], options.seed);
        } else if (arg == "--actions" && hasValue) {
            ok = ParseNumber(argv[++i], options.actions);
        } else if (arg == "--script" && hasValue) {
            options.scriptPath = argv[++i];
        } else if (arg == "--replay" && hasValue) {
            replay = argv[++i];
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << "usage: zemorix-drive-fuzz --db DIR [--seed N] [--actions N] "
                         "[--script FILE] | --replay FILE\n";
            return 2;
        }
    }
    if (options.databaseFolder.empty()) {
        std::cerr << "zemorix-drive-fuzz: --db DIR is needed\n";
        return 2;
    }
    try {
        // Replay runs instead of a random run; --seed still seeds its session, while --actions and
        // --script are not read on this path.
        if (!replay.empty()) {
            std::ifstream script(replay);
            if (!script) {
                std::cerr << "zemorix-drive-fuzz: cannot read " << replay << "\n";
                return 2;
            }
            const zemorix::fuzz::FuzzReport report = ReplayScript(options, script);
            // Prints 1 when there are any findings: in a replay they all come from the single line
            // that stopped the run, headed by that line.
            std::cout << replay << ": " << report.actions << " lines, "
                      << (report.findings.empty() ? 0 : 1) << " findings\n";
            for (const std::string& finding : report.findings) {
                std::cout << "  " << finding << "\n";
            }
            return report.findings.empty() ? 0 : 1;
        }
        const zemorix::fuzz::FuzzReport report = RunDriveFuzzer(options, std::cerr);
        std::cout << "seed " << options.seed << ": " << report.actions << " actions in "
                  << report.sessions << " sessions, " << (report.findings.empty() ? 0 : 1)
                  << " findings\n";
        if (!report.findings.empty()) {
            for (const std::string& finding : report.findings) {
                std::cout << "  " << finding << "\n";
            }
            // The script file holds only the last session's lines, so this command replays the
            // session that failed.
            std::cout << "replay: zemorix-drive --db " << options.databaseFolder << " "
                      << options.scriptPath << "\n";
            return 1;
        }
    } catch (const zemorix::store::StartupError& error) {
        std::cerr << error.what() << "\n";
        return 2;
    }
    return 0;
}
