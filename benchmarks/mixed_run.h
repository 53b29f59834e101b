#pragma once

// A seeded random run of mixed actions, as an hour of a clinician's use mixes them: every
// module, its drop-down and browsing list, typing (the first key of a text among them), searches
// for one character, two characters and whole words drawn from the data, the result rows, back
// and forward, and the secondary windows. Unlike a round that repeats a narrow set of texts, the
// run reaches across the databases, so that the caches are as such use leaves them. The core
// benchmark (zemorix-bench --mixed) and the real window (zemorix-window-bench --mixed) run the
// same plan for the same seed and databases.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/form1.h"

namespace zemorix::bench {

enum class MixedKind {
    EnterModule,    // `pick` % 4: disease, symptom, information, drug
    Choose,         // a row of the drop-down, `pick` % its rows
    OpenBrowsed,    // a row of the browsing list, `pick` % its rows
    Type,           // `text` typed into the search entry, key by key, after clearing it
    Search,         // `text` typed into the search entry, then the search
    OpenResult,     // a row of the search's disease or drug results, `pick` % its rows
    Back,           // Alt+Left
    Forward,        // Alt+Right
    Compatibility,  // the compatibility window: `text` and `second` checked
    Population,     // the special-population window: `text` searched
};

struct MixedStep {
    MixedKind kind = MixedKind::EnterModule;
    std::uint32_t pick = 0;
    std::string text;
    std::string second;
};

// `count` steps drawn with `seed` from the databases of the window's program.
std::vector<MixedStep> PlanMixedRun(shell::Form1& f, std::uint32_t seed, int count);

// The name of a step's action in the tables ("search one character", "enter the drug module").
std::string MixedActionName(const MixedStep& step);

// The modules in the order of MixedKind::EnterModule's `pick`.
const char* MixedModuleName(std::uint32_t pick);

// Nearest-rank percentile of unsorted values (p in 0 … 1).
double MixedPercentile(std::vector<double> values, double p);

// Prints p50, p95, the worst and the count of every action (in milliseconds) and of all of them
// pooled, under a first line naming the run, with the text of each action's worst sample.
struct MixedTimes {
    struct Sample {
        std::string action;
        double ms;
        std::string text;  // what was typed or searched, "" for other actions
    };
    std::vector<std::string> order;
    std::vector<Sample> samples;
    void Add(const std::string& action, double ms, const std::string& text = {});
    void Print(std::FILE* out, const std::string& heading) const;
};

}  // namespace zemorix::bench
