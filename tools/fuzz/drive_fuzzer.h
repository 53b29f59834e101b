#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace zemorix::fuzz {

struct FuzzOptions {
    std::string databaseFolder;
    std::uint64_t seed = 1;
    long actions = 1000;
    // The lines of the session running, written as they run: after a finding, or a sanitizer
    // report that ended the process, `zemorix-drive --db DIR SCRIPT` replays them.
    std::string scriptPath = "zemorix-fuzz.scn";
};

struct FuzzReport {
    long actions = 0;
    long sessions = 0;
    std::vector<std::string> findings;  // the run stops at the first action with findings
};

// Runs random actions through the script driver, session after session (closing the main
// window ends one), and checks after each action that no query failed, that the driver
// understood the line, and the invariants; at the end, that the database files are the same
// bytes as before.
FuzzReport RunDriveFuzzer(const FuzzOptions& options, std::ostream& log);

// Runs a script (one session) with the same checks after each line, to see a finding again or
// to narrow its script down.
FuzzReport ReplayScript(const FuzzOptions& options, std::istream& script);

}  // namespace zemorix::fuzz
