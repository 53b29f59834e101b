// Opening the three databases as the program does at start-up, and the part of it that checks
// that the derived tables still match the rows they were built from.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_setup.h"
#include "store/initial_list.h"
#include "store/medical_databases.h"
#include "store/search_grams.h"

namespace zemorix::bench {
namespace {

void OpenDatabases(benchmark::State& state) {
    for (auto _ : state) {
        auto databases = store::MedicalDatabases::OpenInFolder(DatabaseFolder());
        benchmark::DoNotOptimize(databases.get());
    }
}

// range(0): 0 ktrx02, 1 ktrx03.
void CheckSearchGrams(benchmark::State& state) {
    const auto databases = store::MedicalDatabases::OpenInFolder(DatabaseFolder());
    const store::DatabaseConnection& connection =
        state.range(0) == 0 ? databases->DiseaseConnection : databases->DrugConnection;
    bool current = false;
    for (auto _ : state) {
        current = store::SearchGramsCurrent(connection.handle());
    }
    state.SetLabel(current ? "current" : "not current");
}

// The check of the drug list's rows ready in initial_list (ktrx03).
void CheckInitialList(benchmark::State& state) {
    const auto databases = store::MedicalDatabases::OpenInFolder(DatabaseFolder());
    bool current = false;
    for (auto _ : state) {
        current = store::InitialListCurrent(databases->DrugConnection.handle());
    }
    state.SetLabel(current ? "current" : "not current");
}

BENCHMARK(OpenDatabases)->Name("OpenDatabases/program")->Unit(benchmark::kMillisecond);
BENCHMARK(CheckSearchGrams)
    ->Name("CheckSearchGrams")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CheckInitialList)->Name("CheckInitialList")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zemorix::bench
