// The compatibility window's check of two drugs: the recorded pairs and both names' package
// inserts, beside the same query texts on the bare engine. The window is driven without being
// shown (the headless desktop has no host for a modal window).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "bench_setup.h"
#include "compat/form2.h"
#include "search_forms_check.h"
#include "store/sqlite_handles.h"

namespace zemorix::bench {
namespace {

// Pairs of names spread over the recorded pairs, as a pharmacist would type them.
std::vector<std::pair<std::string, std::string>> Pairs(shell::Form1& f) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(f.Databases().DrugConnection.handle(),
                       "select m1, m2 from q_compatibility where rowid % (select count(*) / 12 + 1 "
                       "from q_compatibility) = 1",
                       -1, &raw, nullptr);
    store::StatementHandle statement(raw);
    std::vector<std::pair<std::string, std::string>> pairs;
    while (sqlite3_step(raw) == SQLITE_ROW) {
        pairs.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)),
                           reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)));
    }
    return pairs;
}

void Check(compat::Form2& form2, const std::pair<std::string, std::string>& pair) {
    form2.Text2.SetText(pair.first);
    form2.Text3.SetText(pair.second);
    form2.Search();
}

void CompatibilityCheckProgram(benchmark::State& state) {
    ProgramOnFolder program;
    const auto pairs = Pairs(program.form());
    RunPasses(state, pairs.size(), [&](size_t i) { Check(program.form2(), pairs[i]); });
}

void CompatibilityCheckBare(benchmark::State& state) {
    ProgramOnFolder program;
    std::vector<QueryScript> scripts;
    for (const auto& pair : Pairs(program.form())) {
        scripts.push_back(CaptureQueries(program.form(), [&] { Check(program.form2(), pair); }));
    }
    RunBare(state, scripts);
}

}  // namespace

size_t RunCompatibilityChecks(ProgramOnFolder& program) {
    const auto pairs = Pairs(program.form());
    for (const auto& pair : pairs) {
        Check(program.form2(), pair);
        Check(program.form2(), {pair.first, ""});
        Check(program.form2(), {"", pair.second});
    }
    return pairs.size() * 3;
}

namespace {

BENCHMARK(CompatibilityCheckProgram)
    ->Name("CompatibilityCheck/program")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(CompatibilityCheckBare)->Name("CompatibilityCheck/bare")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zemorix::bench
