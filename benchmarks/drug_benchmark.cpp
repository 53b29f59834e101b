// The drug module's related-drug summary (List3 with the ids in List4, as the search leaves
// them), beside the same query texts on the bare engine.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_setup.h"

namespace zemorix::bench {
namespace {

using shell::Form1;

// The related-drugs list as a search for drugs whose initials begin with "A" leaves it.
void FillRelatedDrugs(Form1& f) {
    store::Recordset& rs =
        f.Query().Run(f.Databases().DrugConnection,
                      "select * from q_medicine where pinyin_short_name like 'A%' order by name");
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        f.List4.AddItem(rs.Field("id"));
        f.List3.AddItem(rs.Field("name"));
    }
    rs.Close();
}

void OpenDrugSummaryProgram(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    FillRelatedDrugs(f);
    int row = 0;
    for (auto _ : state) {
        f.List3.UserSelect(row);
        row = (row + 1) % f.List3.ListCount();
    }
}

void OpenDrugSummaryBare(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    FillRelatedDrugs(f);
    std::vector<QueryScript> scripts;
    for (int row = 0; row < f.List3.ListCount(); ++row) {
        scripts.push_back(CaptureQueries(f, [&f, row] { f.List3.UserSelect(row); }));
    }
    RunBare(state, scripts);
}

BENCHMARK(OpenDrugSummaryProgram)->Name("OpenDrugSummary/program")->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenDrugSummaryBare)->Name("OpenDrugSummary/bare")->Unit(benchmark::kMicrosecond);

const int kPlans[] = {
    RegisterPlannedAction("related-drug summary", FillRelatedDrugs,
                          [](Form1& f) { f.List3.UserSelect(1); }),
};

}  // namespace
}  // namespace zemorix::bench
