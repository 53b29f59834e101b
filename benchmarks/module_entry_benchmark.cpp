// Entering the drug, symptom and medication-information modules, choosing a drug initial and
// a body region; each beside the same query texts on the bare engine. (The disease module has
// its own file.)
#include <benchmark/benchmark.h>

#include <memory>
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
    RunPasses(state, static_cast<size_t>(f.Combo1.ListCount()),
              [&f](size_t i) { f.Combo1.UserSelect(static_cast<int>(i)); });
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

// The first choice of an initial in a session: the program freshly opened (its checks of the
// derived tables done), the drug module entered, then initial 2 chosen, which lists every drug
// with an insert before those of the initial. With `readAhead`, as the desktop meets it: the
// program idle a moment after start-up has read ahead what a first choice reads (see
// SharedQuery::ReadAhead); without, nothing of the session is kept yet.
void FirstInitialChoice(benchmark::State& state, bool readAhead) {
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<ProgramOnFolder>();
        Form1& f = program->form();
        if (readAhead) {
            f.Query().ReadAhead();
        }
        f.Label3.UserClick();
        state.ResumeTiming();
        f.Combo1.UserSelect(1);
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}

void FirstInitialChoiceProgram(benchmark::State& state) {
    FirstInitialChoice(state, false);
}

void FirstInitialChoiceReadAhead(benchmark::State& state) {
    FirstInitialChoice(state, true);
}

// The same query texts, each iteration on freshly opened connections.
void FirstInitialChoiceBare(benchmark::State& state) {
    QueryScript script;
    {
        ProgramOnFolder program;
        Form1& f = program.form();
        f.Label3.UserClick();
        script = CaptureQueries(f, [&f] { f.Combo1.UserSelect(1); });
    }
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<BareEngine>();
        state.ResumeTiming();
        bytes += engine->Run(script);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(bytes);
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
BENCHMARK(FirstInitialChoiceProgram)
    ->Name("FirstInitialChoice/program")
    ->Iterations(12)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstInitialChoiceReadAhead)
    ->Name("FirstInitialChoice/read-ahead")
    ->Iterations(12)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstInitialChoiceBare)
    ->Name("FirstInitialChoice/bare")
    ->Iterations(12)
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
