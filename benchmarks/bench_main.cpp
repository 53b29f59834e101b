// zemorix-bench DB_DIR [--benchmark_… options]
// zemorix-bench --plans DB_DIR
// Times the program's actions on the databases in DB_DIR, each beside the same query texts on
// the bare engine, and prints the ratio program / bare engine of every pair (CPU time; the
// medians when run with --benchmark_repetitions). --plans prints the engine's query plan of
// every query that the benchmarked actions run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "store/sqlite_handles.h"

namespace {

using zemorix::bench::BareEngine;

// Pairs "NAME/program" with "NAME/bare" and prints their ratio after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name +
                                     (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (run.run_type == Run::RT_Iteration) {
                times_.emplace(name, run.GetAdjustedCPUTime());
            } else if (run.aggregate_name == "median") {
                times_[name] = run.GetAdjustedCPUTime();  // with repetitions the median counts
            }
        }
    }

    // "OpenDrugTab/program/2" pairs with "OpenDrugTab/bare/2" and is shown as "OpenDrugTab/2".
    void Finalize() override {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const auto& [name, time] : times_) {
            const size_t side = name.find("/program");
            if (side == std::string::npos) {
                continue;
            }
            const std::string rest = name.substr(side + 8);
            auto bare = times_.find(name.substr(0, side) + "/bare" + rest);
            if (bare == times_.end() || bare->second <= 0) {
                continue;
            }
            if (!header) {
                std::printf("\n%-36s %12s %12s %8s\n", "program / bare engine (CPU)", "program",
                            "bare", "ratio");
                header = true;
            }
            const std::string shown = name.substr(0, side) + rest;
            std::printf("%-36s %12.1f %12.1f %8.2f\n", shown.c_str(), time, bare->second,
                        time / bare->second);
        }
    }

  private:
    std::map<std::string, double> times_;  // CPU time per benchmark name, in its unit
};

int PrintPlans() {
    BareEngine engine;
    std::set<std::string> shown;
    for (const zemorix::bench::PlannedAction& action : zemorix::bench::PlannedActions()) {
        zemorix::bench::ProgramOnFolder program;
        action.prepare(program.form());
        const zemorix::bench::QueryScript queries =
            zemorix::bench::CaptureQueries(program.form(), [&] { action.run(program.form()); });
        std::cout << "== " << action.name << "\n";
        for (const zemorix::bench::CapturedQuery& query : queries) {
            if (!shown.insert(query.sql).second) {
                continue;
            }
            std::cout << query.connection << ": " << query.sql << "\n";
            sqlite3* db = engine.Handle(query.connection);
            const std::string explain = "EXPLAIN QUERY PLAN " + query.sql;
            sqlite3_stmt* raw = nullptr;
            if (sqlite3_prepare_v2(db, explain.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
                std::cout << "  (" << sqlite3_errmsg(db) << ")\n";
                continue;
            }
            zemorix::store::StatementHandle statement(raw);
            while (sqlite3_step(raw) == SQLITE_ROW) {
                std::cout << "  " << sqlite3_column_text(raw, 3) << "\n";
            }
        }
    }
    return 0;
}

int Usage() {
    std::cerr << "usage: zemorix-bench DB_DIR [--benchmark_... options]\n"
                 "       zemorix-bench --plans DB_DIR\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool plans = false;
    std::vector<char*> passed = {argv[0]};
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--plans") {
            plans = true;
        } else if (arg.rfind("--", 0) == 0) {
            passed.push_back(argv[i]);
        } else if (folder.empty()) {
            folder = arg;
        } else {
            return Usage();
        }
    }
    if (folder.empty()) {
        return Usage();
    }
    zemorix::bench::SetDatabaseFolder(folder);
    try {
        if (plans) {
            return PrintPlans();
        }
        int count = static_cast<int>(passed.size());
        benchmark::Initialize(&count, passed.data());
        if (benchmark::ReportUnrecognizedArguments(count, passed.data())) {
            return Usage();
        }
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
    } catch (const std::exception& error) {
        std::cerr << "zemorix-bench: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
