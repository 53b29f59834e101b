// zemorix-bench DB_DIR [--benchmark_… options]
// zemorix-bench --plans DB_DIR
// zemorix-bench --check-forms DB_DIR
// zemorix-bench --mixed DB_DIR [--actions N] [--seed S]
// Times the program's actions on the databases in DB_DIR, each beside the same query texts on
// the bare engine, and prints the ratio program / bare engine of every pair (CPU time; the
// medians when run with --benchmark_repetitions). --plans prints the engine's query plan of
// every query that the benchmarked actions run. --check-forms compares the rows of every query
// that the search gives the engine in another form with those of its text. --mixed runs a seeded
// random mix of actions (default 600 actions, seed 1) and prints p50, p95 and the worst per
// action and pooled, in the program and on the bare engine (mixed_core.h).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "mixed_core.h"
#include "search_forms_check.h"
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

// Prints the engine's plan of one query text.
void PrintPlan(sqlite3* db, const std::string& sql, const char* indent) {
    const std::string explain = "EXPLAIN QUERY PLAN " + sql;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, explain.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        std::cout << indent << "(" << sqlite3_errmsg(db) << ")\n";
        return;
    }
    zemorix::store::StatementHandle statement(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        std::cout << indent << sqlite3_column_text(raw, 3) << "\n";
    }
}

int PrintPlans() {
    BareEngine engine;
    std::set<std::string> shown;
    for (const zemorix::bench::PlannedAction& action : zemorix::bench::PlannedActions()) {
        zemorix::bench::ProgramOnFolder program;
        action.prepare(program.form());
        // The queries that the engine is given in another form (the search's), with that form.
        std::map<std::string, std::string> forms;
        program.form().Query().SetFormTrace(
            [&forms](const zemorix::store::DatabaseConnection&, const std::string& sql,
                     const std::string& executed) { forms[sql] = executed; });
        const zemorix::bench::QueryScript queries =
            zemorix::bench::CaptureQueries(program.form(), [&] { action.run(program.form()); });
        program.form().Query().SetFormTrace(nullptr);
        std::cout << "== " << action.name << "\n";
        for (const zemorix::bench::CapturedQuery& query : queries) {
            if (!shown.insert(query.sql).second) {
                continue;
            }
            std::cout << query.connection << ": " << query.sql << "\n";
            sqlite3* db = engine.Handle(query.connection);
            PrintPlan(db, query.sql, "  ");
            const auto form = forms.find(query.sql);
            if (form != forms.end()) {
                std::cout << "  given to the engine as: " << form->second << "\n";
                PrintPlan(db, form->second, "    ");
            }
        }
    }
    return 0;
}

int Usage() {
    std::cerr << "usage: zemorix-bench DB_DIR [--benchmark_... options]\n"
                 "       zemorix-bench --plans DB_DIR\n"
                 "       zemorix-bench --check-forms DB_DIR\n"
                 "       zemorix-bench --mixed DB_DIR [--actions N] [--seed S]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool plans = false;
    bool forms = false;
    bool mixed = false;
    int actions = 600;
    unsigned long seed = 1;
    std::vector<char*> passed = {argv[0]};
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--plans") {
            plans = true;
        } else if (arg == "--check-forms") {
            forms = true;
        } else if (arg == "--mixed") {
            mixed = true;
        } else if ((arg == "--actions" || arg == "--seed") && i + 1 < argc) {
            if (arg == "--actions") {
                actions = std::atoi(argv[++i]);
            } else {
                seed = std::strtoul(argv[++i], nullptr, 10);
            }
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
        if (forms) {
            return zemorix::bench::CheckSearchForms() == 0 ? 0 : 1;
        }
        if (mixed) {
            return zemorix::bench::RunMixed(static_cast<std::uint32_t>(seed), actions);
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
