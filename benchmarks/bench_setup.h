#pragma once

// What every benchmark file shares: the database folder given on the command line, the
// program opened on it, the queries an action runs, and the bare engine that runs the same
// query texts for comparison.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "forms/clipboard.h"
#include "forms/window.h"
#include "shell/form1.h"
#include "store/medical_databases.h"

namespace zemorix::bench {

// The folder holding ktrx02.dat, ktrx03.dat and ktrx04.dat (zemorix-bench's argument).
const std::string& DatabaseFolder();
void SetDatabaseFolder(std::string folder);

// The program on the benchmark databases: the main window loaded and activated as at start-up,
// on the headless desktop, every module bound.
class ProgramOnFolder {
  public:
    ProgramOnFolder();
    ProgramOnFolder(const ProgramOnFolder&) = delete;
    ProgramOnFolder& operator=(const ProgramOnFolder&) = delete;

    shell::Form1& form() { return program_.Form1(); }
    compat::Form2& form2() { return program_.Form2(); }
    app::Program& program() { return program_; }

  private:
    forms::MemoryClipboard clipboard_;
    forms::Desktop desktop_;
    app::Program program_;
};

// One query as the program ran it: the connection's name and the text.
struct CapturedQuery {
    std::string connection;  // "DiseaseConnection", "DrugConnection", "InfoConnection"
    std::string sql;
};
using QueryScript = std::vector<CapturedQuery>;

// Runs `action` on the window with the query trace on and returns the queries it ran.
QueryScript CaptureQueries(shell::Form1& form, const std::function<void()>& action);

// The same query texts without the program: the same SQLite library and the same connections
// (opened as the store opens them, PINYIN registered), each query prepared, stepped to its end
// with every column of every row read as text, and finalized. What is left between the two
// figures is the program's own work: result sets, decoding, pages and controls.
class BareEngine {
  public:
    BareEngine();

    sqlite3* Handle(std::string_view connection) const;
    // Runs the queries in order, reading every column, or only the named ones (without regard
    // to case) where a handler reads only those; returns the number of text bytes read, so the
    // reading cannot be left out by the compiler.
    size_t Run(const QueryScript& queries, const std::vector<std::string>& columns = {}) const;

  private:
    std::unique_ptr<store::MedicalDatabases> databases_;
};

// Runs `one(i)` for the cases 0 … count-1 in whole passes, one iteration per case: every case is
// timed as often as every other, whatever the number of iterations, so that a program and its
// bare engine are timed on the same cases and a case's worst is never left out.
template <typename One>
void RunPasses(benchmark::State& state, size_t count, One one) {
    const auto pass = static_cast<benchmark::IterationCount>(count > 0 ? count : 1);
    while (state.KeepRunningBatch(pass)) {
        for (size_t i = 0; i < count; ++i) {
            one(i);
        }
    }
}

// The bare side of a benchmark: the scripts run in turn, one script per iteration, reading
// every column or only the named ones.
void RunBare(benchmark::State& state, const std::vector<QueryScript>& scripts,
             const std::vector<std::string>& columns = {});

// An action whose queries `zemorix-bench --plans` shows with the engine's query plans:
// `prepare` brings a freshly loaded window to where the action starts, `run` is the action.
struct PlannedAction {
    std::string name;
    std::function<void(shell::Form1&)> prepare;
    std::function<void(shell::Form1&)> run;
};
// For use at namespace scope: `const int kRegistered = RegisterPlannedAction(...)`.
int RegisterPlannedAction(std::string name, std::function<void(shell::Form1&)> prepare,
                          std::function<void(shell::Form1&)> run);
const std::vector<PlannedAction>& PlannedActions();

}  // namespace zemorix::bench
