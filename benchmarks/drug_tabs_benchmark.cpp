// Time to show each package-insert tab of a drug whose insert holds every field, through the
// core (the manual's query, decoding, the page with its header, the FAQ tab's four look-ups,
// the page write), beside the same query texts run on the same file with the bare sqlite3 API
// and the same collation, every row stepped and every column read as text.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/program.h"
#include "forms/clipboard.h"
#include "shell/form1.h"
#include "store/pinyin_collation.h"
#include "store/sqlite_handles.h"

namespace {

using zemorix::shell::Form1;

// The sample's drug whose package insert holds every field, and an image.
constexpr const char* kFullDrug = "阿莫西林胶囊(安莫欣)";

struct DrugWindow {
    zemorix::forms::MemoryClipboard clipboard;
    zemorix::forms::Desktop desktop;
    zemorix::app::Program program;
    Form1& form;

    DrugWindow()
        : program(
              desktop,
              [] { return zemorix::store::MedicalDatabases::OpenInFolder(ZEMORIX_SAMPLE_DB_DIR); },
              ZEMORIX_PROGRAM_DIR "/KVXQ"),
          form(program.Form1()) {
        desktop.clipboard = &clipboard;
        form.Load();
        form.WebBrowser1.DocumentLoaded();
        form.Label3.UserClick();
        for (int row = 0; row < form.List6.ListCount(); ++row) {
            if (form.List6.List(row) == kFullDrug) {
                form.List6.UserSelect(row);
                return;
            }
        }
        throw std::runtime_error("the sample lacks its full drug");
    }

    zemorix::forms::Control& TabPicture(int tab) {
        zemorix::forms::Control* const pictures[] = {&form.Picture4, &form.Picture5, &form.Picture6,
                                                     &form.Picture7};
        return *pictures[tab];
    }

    // The query texts that one click on the tab runs, as the program composes them.
    std::vector<std::string> QueriesOf(int tab) {
        std::vector<std::string> queries;
        form.Query().SetTrace([&](const zemorix::store::DatabaseConnection&,
                                  const std::string& sql) { queries.push_back(sql); });
        TabPicture(tab).UserClick();
        form.Query().SetTrace(nullptr);
        return queries;
    }
};

void OpenTab(benchmark::State& state) {
    DrugWindow window;
    const int tab = static_cast<int>(state.range(0));
    size_t bytes = 0;
    for (auto _ : state) {
        window.TabPicture(tab).UserClick();
        bytes += window.form.WebBrowser1.Html().size();
    }
    state.counters["page_bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(OpenTab)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BareEngineTabQueries(benchmark::State& state) {
    const std::vector<std::string> queries =
        DrugWindow().QueriesOf(static_cast<int>(state.range(0)));
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(ZEMORIX_SAMPLE_DB_DIR "/ktrx03.dat", &raw, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        zemorix::store::SqliteHandle failed(raw);
        state.SkipWithError("ktrx03.dat does not open");
        return;
    }
    zemorix::store::SqliteHandle db(raw);
    zemorix::store::RegisterPinyinCollation(db.get());
    size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& sql : queries) {
            sqlite3_stmt* rawStatement = nullptr;
            sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &rawStatement, nullptr);
            zemorix::store::StatementHandle statement(rawStatement);
            while (sqlite3_step(statement.get()) == SQLITE_ROW) {
                for (int column = 0; column < sqlite3_column_count(statement.get()); ++column) {
                    sqlite3_column_text(statement.get(), column);
                    bytes += static_cast<size_t>(sqlite3_column_bytes(statement.get(), column));
                }
            }
        }
    }
    state.counters["queries"] = static_cast<double>(queries.size());
    state.counters["row_bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BareEngineTabQueries)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
