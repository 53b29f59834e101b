// Entering the drug, symptom and medication-information modules, choosing a drug initial and
// a body region; each beside the same query texts on the bare engine. (The disease module has
// its own file.)
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_setup.h"

namespace zemorix::bench {
namespace {

using shell::Form1;

forms::Control& Entry(Form1& f, int module) {
    forms::Control* const labels[] = {&f.Label3, &f.Label7, &f.Label4};
    return *labels[module];
}

// module: 0 drugs (Label3), 1 symptoms (Label7), 2 medication information (Label4).
void EnterModuleProgram(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    forms::Control& label = Entry(f, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        label.UserClick();
    }
}

void EnterModuleBare(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    forms::Control& label = Entry(f, static_cast<int>(state.range(0)));
    // Entering again, as the program's loop does: the slots now hold values to clear.
    label.UserClick();
    RunBare(state, {CaptureQueries(f, [&label] { label.UserClick(); })});
}

// Choosing each entry of the drop-down in turn: the initials of the drug module, the body
// regions of the symptom module.
void ChooseInModuleProgram(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    Entry(f, static_cast<int>(state.range(0))).UserClick();
    int next = 0;
    for (auto _ : state) {
        f.Combo1.UserSelect(next);
        next = (next + 1) % f.Combo1.ListCount();
    }
}

void ChooseInModuleBare(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    Entry(f, static_cast<int>(state.range(0))).UserClick();
    std::vector<QueryScript> scripts;
    for (int i = 0; i < f.Combo1.ListCount(); ++i) {
        scripts.push_back(CaptureQueries(f, [&f, i] { f.Combo1.UserSelect(i); }));
    }
    RunBare(state, scripts);
}

BENCHMARK(EnterModuleProgram)
    ->Name("EnterModule/program")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(EnterModuleBare)
    ->Name("EnterModule/bare")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ChooseInModuleProgram)
    ->Name("ChooseInModule/program")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ChooseInModuleBare)
    ->Name("ChooseInModule/bare")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMicrosecond);

const int kPlans[] = {
    RegisterPlannedAction(
        "enter the drug module", [](Form1&) {}, [](Form1& f) { f.Label3.UserClick(); }),
    RegisterPlannedAction(
        "enter the symptom module", [](Form1&) {}, [](Form1& f) { f.Label7.UserClick(); }),
    RegisterPlannedAction(
        "enter the medication-information module", [](Form1&) {},
        [](Form1& f) { f.Label4.UserClick(); }),
};

}  // namespace
}  // namespace zemorix::bench
