/*
 * Keeps the database folder and the list of planned actions as function-local statics, builds the
 * program on that folder ready for timing, records the queries an action runs, and replays them on
 * a separately opened bare engine. SetDatabaseFolder has to run before any ProgramOnFolder or
 * BareEngine is built, because both open DatabaseFolder() in their constructors. A benchmark
 * drives the window through ProgramOnFolder, CaptureQueries turns each action into (connection
 * name, text) pairs, and RunBare times BareEngine::Run over those scripts in whole passes.
 */
#include "bench_setup.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "store/ascii_case.h"
#include "store/sqlite_handles.h"

namespace zemorix::bench {
namespace {

std::string& Folder() {
    static std::string folder;
    return folder;
}

// A function-local static, so the list exists on first call even when RegisterPlannedAction runs
// from another file's namespace-scope initializer before this file's globals are set up.
std::vector<PlannedAction>& Actions() {
    static std::vector<PlannedAction> actions;
    return actions;
}

}  // namespace

const std::string& DatabaseFolder() {
    return Folder();
}

void SetDatabaseFolder(std::string folder) {
    Folder() = std::move(folder);
}

// The image folder is the parent of the absolute database folder, so "data/DB" run from "/x" gives
// "/x/data".
ProgramOnFolder::ProgramOnFolder()
    : program_(
          desktop_, [] { return store::MedicalDatabases::OpenInFolder(DatabaseFolder()); },
          // The images beside the databases' folder, as KVXQ stands beside DB.
          app::Program::ImageFolderIn(
              std::filesystem::absolute(DatabaseFolder()).parent_path().string())) {
    // clipboard_ is declared before desktop_ and program_, so it is built before them and
    // destroyed after them while they still point at it.
    desktop_.clipboard = &clipboard_;
    shell::Form1& f = form();
    // Load, then the page's load notice, then activation: the order start-up runs them, so every
    // module is bound before anything is timed.
    f.Load();
    f.WebBrowser1.DocumentLoaded();
    f.Activate();
    // The desktop checks the derived tables once its window is on screen, long before the user's
    // first keystroke: here too they are done before anything is timed, else the first query
    // that needs their answer would wait for them.
    for (const store::DatabaseConnection* connection :
         {&f.Databases().DiseaseConnection, &f.Databases().DrugConnection,
          &f.Databases().InfoConnection}) {
        connection->SearchGramsCurrent();
    }
}

QueryScript CaptureQueries(shell::Form1& form, const std::function<void()>& action) {
    QueryScript queries;
    // The trace appends into a local vector captured by reference, which is why it is cleared
    // before the vector is returned.
    form.Query().SetTrace(
        [&queries](const store::DatabaseConnection& connection, const std::string& sql) {
            queries.push_back({connection.name(), sql});
        });
    action();
    form.Query().SetTrace(nullptr);
    return queries;
}

// Opens connections of its own, distinct from any ProgramOnFolder's, so bare queries share no
// statement or cache state with the program.
BareEngine::BareEngine() : databases_(store::MedicalDatabases::OpenInFolder(DatabaseFolder())) {
    // The checks of the derived tables run on a thread of their own from the open: waited for,
    // so that they do not run beside the timed queries.
    for (const store::DatabaseConnection* open :
         {&databases_->DiseaseConnection, &databases_->DrugConnection,
          &databases_->InfoConnection}) {
        open->SearchGramsCurrent();
    }
}

// Linear search over the three connections by name; any other name throws invalid_argument.
sqlite3* BareEngine::Handle(std::string_view connection) const {
    for (const store::DatabaseConnection* open :
         {&databases_->DiseaseConnection, &databases_->DrugConnection,
          &databases_->InfoConnection}) {
        if (open->name() == connection) {
            return open->handle();
        }
    }
    throw std::invalid_argument("no connection " + std::string(connection));
}

size_t BareEngine::Run(const QueryScript& queries, const std::vector<std::string>& columns) const {
    size_t bytes = 0;
    for (const CapturedQuery& query : queries) {
        sqlite3* db = Handle(query.connection);
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, query.sql.c_str(), static_cast<int>(query.sql.size()), &raw,
                               nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
        store::StatementHandle statement(raw);
        // Indices of the columns to read: all when columns is empty, otherwise those whose name
        // matches without regard to case, e.g. {"NAME"} against columns id, name gives {1}.
        std::vector<int> read;
        for (int i = 0; i < sqlite3_column_count(raw); ++i) {
            const std::string_view name = sqlite3_column_name(raw, i);
            if (columns.empty() ||
                std::any_of(columns.begin(), columns.end(), [name](const std::string& column) {
                    return store::EqualsIgnoringAsciiCase(column, name);
                })) {
                read.push_back(i);
            }
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            for (int i : read) {
                // Text is fetched before its byte count so sqlite3_column_bytes reports the length
                // of the text form; NULL columns give a null pointer and add nothing.
                if (sqlite3_column_text(raw, i) != nullptr) {
                    bytes += static_cast<size_t>(sqlite3_column_bytes(raw, i));
                }
            }
        }
        // Any step result other than DONE throws; the handle still finalizes the statement as the
        // stack unwinds.
        if (rc != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
    }
    return bytes;
}

void RunBare(benchmark::State& state, const std::vector<QueryScript>& scripts,
             const std::vector<std::string>& columns) {
    // Opened before timing begins, so neither the open nor the wait for the derived-table checks
    // is counted.
    BareEngine engine;
    size_t bytes = 0;
    RunPasses(state, scripts.size(), [&](size_t i) { bytes += engine.Run(scripts[i], columns); });
    benchmark::DoNotOptimize(bytes);
}

int RegisterPlannedAction(std::string name, std::function<void(shell::Form1&)> prepare,
                          std::function<void(shell::Form1&)> run) {
    Actions().push_back({std::move(name), std::move(prepare), std::move(run)});
    // Returns the new count so the call can initialize a namespace-scope constant, which makes
    // registration happen during static initialization.
    return static_cast<int>(Actions().size());
}

const std::vector<PlannedAction>& PlannedActions() {
    return Actions();
}

}  // namespace zemorix::bench
