// The prescription check of ten drugs (45 pairs): the page built from the list (the first
// check of a window, which reads the tables, and the checks after it), and the whole action in
// the window (the tenth drug added, the list and the page refreshed), beside the first check's
// query texts on the bare engine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "prescription/interaction_check.h"

namespace zemorix::bench {
namespace {

using shell::Form1;

// Ten names as a prescription holds them: five ingredient names of recorded pairs, as the
// compatibility table names them, and five product names, as the suggestions offer them; or
// ten product names, the only names the window takes from the user.
std::vector<std::string> TenDrugs(Form1& f, bool productsOnly = false) {
    std::vector<std::string> names;
    auto take = [&](const std::string& sql, const char* column, size_t upTo) {
        store::Recordset& rs = f.Query().Run(f.Databases().DrugConnection, sql);
        for (; !rs.EndOfSet() && names.size() < upTo; rs.MoveNext()) {
            const std::string name = rs.Field(column);
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(name);
            }
        }
        rs.Close();
    };
    if (!productsOnly) {
        take("select m1 from q_compatibility", "m1", 5);
    }
    take("select name from q_medicine order by name", "name", 10);
    return names;
}

void PrescriptionPage(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    const std::vector<std::string> drugs = TenDrugs(f);
    prescription::InteractionCheck check(f);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes += check.Page(drugs).size();
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["drugs"] = static_cast<double>(drugs.size());
}

// The tenth drug added in the window: the list and the page of all ten.
// The first check of a window's life, which reads the pairs and the inserts' names.
void PrescriptionFirstPage(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    const std::vector<std::string> drugs = TenDrugs(f);
    size_t bytes = 0;
    for (auto _ : state) {
        prescription::InteractionCheck check(f);
        bytes += check.Page(drugs).size();
    }
    benchmark::DoNotOptimize(bytes);
}

void PrescriptionAddTenth(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    const std::vector<std::string> drugs = TenDrugs(f, true);
    prescription::Form4& form4 = program.program().Form4();
    form4.Load();
    form4.WebBrowser1.DocumentLoaded();
    for (size_t i = 0; i + 1 < drugs.size(); ++i) {
        form4.Text2.SetText(drugs[i]);
        form4.Search();
    }
    for (auto _ : state) {
        state.PauseTiming();
        form4.Text2.SetText(drugs.back());
        state.ResumeTiming();
        form4.Search();
        state.PauseTiming();
        form4.List2.SetListIndex(static_cast<int>(drugs.size()) - 1);
        form4.Picture4.Click();
        state.ResumeTiming();
    }
}

void PrescriptionPageBare(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    const std::vector<std::string> drugs = TenDrugs(f);
    prescription::InteractionCheck check(f);
    RunBare(state, {CaptureQueries(f, [&] { check.Page(drugs); })});
    state.counters["drugs"] = static_cast<double>(drugs.size());
}

BENCHMARK(PrescriptionPage)->Name("PrescriptionCheck/page")->Unit(benchmark::kMillisecond);
BENCHMARK(PrescriptionFirstPage)
    ->Name("PrescriptionCheck/first-page")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PrescriptionAddTenth)->Name("PrescriptionCheck/add-tenth")->Unit(benchmark::kMillisecond);
BENCHMARK(PrescriptionPageBare)->Name("PrescriptionCheck/bare")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zemorix::bench
