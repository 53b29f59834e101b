// Showing each package-insert tab of a drug through the program (the manual's query, decoding,
// the page with its header, the FAQ tab's four look-ups, the page write), beside the same query
// texts on the bare engine.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_setup.h"

namespace zemorix::bench {
namespace {

using shell::Form1;

// The sample's drug whose package insert holds every field, and an image; on other data, the
// first drug of the first initial.
constexpr const char* kFullDrug = "阿莫西林胶囊(安莫欣)";

void OpenFullDrug(Form1& f) {
    f.Label3.UserClick();
    for (int row = 0; row < f.List6.ListCount(); ++row) {
        if (f.List6.List(row) == kFullDrug) {
            f.List6.UserSelect(row);
            return;
        }
    }
    f.List6.UserSelect(0);
}

forms::Control& TabPicture(Form1& f, int tab) {
    forms::Control* const pictures[] = {&f.Picture4, &f.Picture5, &f.Picture6, &f.Picture7};
    return *pictures[tab];
}

void OpenDrugTabProgram(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    OpenFullDrug(f);
    const int tab = static_cast<int>(state.range(0));
    size_t bytes = 0;
    for (auto _ : state) {
        TabPicture(f, tab).UserClick();
        bytes += f.WebBrowser1.Html().size();
    }
    state.counters["page_bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void OpenDrugTabBare(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    OpenFullDrug(f);
    const int tab = static_cast<int>(state.range(0));
    RunBare(state, {CaptureQueries(f, [&f, tab] { TabPicture(f, tab).UserClick(); })});
}

BENCHMARK(OpenDrugTabProgram)
    ->Name("OpenDrugTab/program")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenDrugTabBare)
    ->Name("OpenDrugTab/bare")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond);

const int kPlans[] = {
    RegisterPlannedAction("package-insert tabs", OpenFullDrug,
                          [](Form1& f) {
                              for (int tab = 0; tab < 4; ++tab) {
                                  TabPicture(f, tab).UserClick();
                              }
                          }),
};

}  // namespace
}  // namespace zemorix::bench
