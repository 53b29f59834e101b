// The disease module on the benchmark databases: entering it, choosing a department, opening a
// disease page from the department's list, and the disease summary of the related-diseases
// list; each beside the same query texts on the bare engine.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_setup.h"

namespace zemorix::bench {
namespace {

using shell::Form1;

// The department whose list is longest, so consecutive page opens differ.
int LargestDepartment(Form1& f) {
    // Selects every department in turn and leaves Combo1 on the last one, so callers must select
    // the result themselves. The strict comparison keeps the earliest of equal lists: counts 3, 7,
    // 7 give 1. With no departments it returns 0.
    int best = 0;
    int most = 0;
    for (int i = 0; i < f.Combo1.ListCount(); ++i) {
        f.Combo1.UserSelect(i);
        if (f.List6.ListCount() > most) {
            most = f.List6.ListCount();
            best = i;
        }
    }
    return best;
}

void EnterDiseaseModuleProgram(benchmark::State& state) {
    ProgramOnFolder program;
    // A single case, so plain iterations serve here and whole passes are not needed.
    for (auto _ : state) {
        program.form().Label1.UserClick();
    }
}

void EnterDiseaseModuleBare(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    // Entering again, as the program's loop does: the department slot now has a value to clear,
    // which runs one query more than the first entry.
    f.Label1.UserClick();
    // One script, replayed on every iteration, matching the repeated second-and-later entries that
    // the program side times.
    RunBare(state, {CaptureQueries(f, [&f] { f.Label1.UserClick(); })});
}

void ChooseDepartmentProgram(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    f.Label1.UserClick();
    // One pass selects every department once, in index order; the bare side below captures its
    // scripts in the same order so both time the same cases.
    RunPasses(state, static_cast<size_t>(f.Combo1.ListCount()),
              [&f](size_t i) { f.Combo1.UserSelect(static_cast<int>(i)); });
}

void ChooseDepartmentBare(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    f.Label1.UserClick();
    std::vector<QueryScript> scripts;
    for (int i = 0; i < f.Combo1.ListCount(); ++i) {
        scripts.push_back(CaptureQueries(f, [&f, i] { f.Combo1.UserSelect(i); }));
    }
    RunBare(state, scripts);
}

void OpenDiseasePageProgram(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    f.Label1.UserClick();
    // LargestDepartment left the combo on the last department, so the largest is selected again
    // here before its list is read.
    f.Combo1.UserSelect(LargestDepartment(f));
    size_t bytes = 0;
    RunPasses(state, static_cast<size_t>(f.List6.ListCount()), [&](size_t i) {
        f.List6.UserSelect(static_cast<int>(i));
        bytes += f.WebBrowser1.Html().size();
    });
    // kAvgIterations divides the total by the iteration count, e.g. 40 pages totalling 200000
    // bytes over one pass show 5000 bytes per page.
    state.counters["page_bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void OpenDiseasePageBare(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    f.Label1.UserClick();
    f.Combo1.UserSelect(LargestDepartment(f));
    std::vector<QueryScript> scripts;
    for (int row = 0; row < f.List6.ListCount(); ++row) {
        scripts.push_back(CaptureQueries(f, [&f, row] { f.List6.UserSelect(row); }));
    }
    RunBare(state, scripts);
}

// The related-diseases list as a search leaves it: every disease of the largest department.
void FillRelatedDiseases(Form1& f) {
    f.Label1.UserClick();
    f.Combo1.UserSelect(LargestDepartment(f));
    // The names are copied out first, then List2 is emptied so repeated calls do not add them
    // twice.
    const std::vector<std::string> names = f.List6.Items();
    f.List2.Clear();
    for (const std::string& name : names) {
        f.List2.AddItem(name);
    }
}

void OpenDiseaseSummaryProgram(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    FillRelatedDiseases(f);
    RunPasses(state, static_cast<size_t>(f.List2.ListCount()),
              [&f](size_t i) { f.List2.UserSelect(static_cast<int>(i)); });
}

void OpenDiseaseSummaryBare(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    FillRelatedDiseases(f);
    std::vector<QueryScript> scripts;
    for (int row = 0; row < f.List2.ListCount(); ++row) {
        scripts.push_back(CaptureQueries(f, [&f, row] { f.List2.UserSelect(row); }));
    }
    RunBare(state, scripts);
}

BENCHMARK(EnterDiseaseModuleProgram)
    ->Name("EnterDiseaseModule/program")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(EnterDiseaseModuleBare)->Name("EnterDiseaseModule/bare")->Unit(benchmark::kMicrosecond);
BENCHMARK(ChooseDepartmentProgram)->Name("ChooseDepartment/program")->Unit(benchmark::kMicrosecond);
BENCHMARK(ChooseDepartmentBare)->Name("ChooseDepartment/bare")->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenDiseasePageProgram)->Name("OpenDiseasePage/program")->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenDiseasePageBare)->Name("OpenDiseasePage/bare")->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenDiseaseSummaryProgram)
    ->Name("OpenDiseaseSummary/program")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenDiseaseSummaryBare)->Name("OpenDiseaseSummary/bare")->Unit(benchmark::kMicrosecond);

// The values are never read; each element's initializer registers an action for --plans during
// static initialization.
const int kPlans[] = {
    RegisterPlannedAction(
        "enter the disease module", [](Form1&) {}, [](Form1& f) { f.Label1.UserClick(); }),
    RegisterPlannedAction(
        "choose a department", [](Form1& f) { f.Label1.UserClick(); },
        [](Form1& f) { f.Combo1.UserSelect(1); }),
    RegisterPlannedAction(
        "open a disease page",
        [](Form1& f) {
            // Uses the fixed department index 1 rather than the largest, and the runs select row
            // 1, so at least two departments and two rows are assumed.
            f.Label1.UserClick();
            f.Combo1.UserSelect(1);
        },
        [](Form1& f) { f.List6.UserSelect(1); }),
    RegisterPlannedAction("disease summary", FillRelatedDiseases,
                          [](Form1& f) { f.List2.UserSelect(1); }),
};

}  // namespace
}  // namespace zemorix::bench
