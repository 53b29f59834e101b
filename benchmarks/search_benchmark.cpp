// The search on the benchmark databases: one keystroke's refill of the suggestion list over a
// fixed set of prefixes drawn from the names, and one keyword search with its first page over
// a fixed set of keys. Each is timed in the program ("/program"), on the bare engine with the
// same query texts ("/bare"), and on the bare engine with the forms in which the program gives
// the engine those queries ("/engine"). Besides the mean, each reports the median and the
// worst over its cases (each case's own median), in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "search_forms_check.h"
#include "special/form3.h"
#include "store/recordset.h"
#include "store/rows_as_text.h"

namespace zemorix::bench {
namespace {

using shell::Form1;
using Clock = std::chrono::steady_clock;

// The first `count` characters of a UTF-8 text.
std::string Prefix(const std::string& text, size_t count) {
    size_t at = 0;
    for (size_t n = 0; n < count && at < text.size(); ++n) {
        const auto lead = static_cast<unsigned char>(text[at]);
        at += lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
    }
    return text.substr(0, std::min(at, text.size()));
}

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The first column of every row of a query, in table order.
std::vector<std::string> Column(Form1& f, const store::DatabaseConnection& connection,
                                const std::string& sql) {
    std::vector<std::string> values;
    store::Recordset& rs = f.Query().Run(connection, sql);
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        values.push_back(rs.Field(0));
    }
    rs.Close();
    return values;
}

// `count` values spread evenly over the rows.
std::vector<std::string> Spread(const std::vector<std::string>& values, size_t count) {
    std::vector<std::string> picked;
    for (size_t i = 0; i < count && !values.empty(); ++i) {
        picked.push_back(values[i * values.size() / count]);
    }
    return picked;
}

void AddDistinct(std::vector<std::string>& into, const std::string& value) {
    if (!value.empty() && std::find(into.begin(), into.end(), value) == into.end()) {
        into.push_back(value);
    }
}

// What users start typing: the first one to four characters of disease names and pinyin
// codes, drug names, brands and their initials (initials in lower case, as typed).
std::vector<std::string> TypedPrefixes(Form1& f) {
    store::MedicalDatabases& db = f.Databases();
    const std::vector<std::pair<std::vector<std::string>, bool>> sources = {
        {Column(f, db.DiseaseConnection, "select name from d_disease"), false},
        {Column(f, db.DiseaseConnection, "select py from d_disease"), true},
        {Column(f, db.DrugConnection, "select name from q_medicine"), false},
        {Column(f, db.DrugConnection, "select brand_name from q_medicine where brand_name <> ''"),
         false},
        {Column(f, db.DrugConnection, "select pinyin_short_name from q_medicine"), true},
        {Column(f, db.DrugConnection,
                "select brand_pinyin_short_name from q_medicine where brand_pinyin_short_name "
                "<> ''"),
         true},
    };
    std::vector<std::string> prefixes;
    for (size_t per = 20; prefixes.size() < 100 && per <= 400; per *= 2) {
        size_t length = 0;
        for (const auto& [values, initials] : sources) {
            for (const std::string& value : Spread(values, per)) {
                const std::string typed = Prefix(value, 1 + length++ % 4);
                AddDistinct(prefixes, initials ? LowerAscii(typed) : typed);
            }
        }
    }
    return prefixes;
}

// What users search for: symptoms, disease names, drug names and brands, and two-character
// words from disease names.
std::vector<std::string> SearchKeys(Form1& f) {
    store::MedicalDatabases& db = f.Databases();
    std::vector<std::string> keys;
    for (const std::string& keywords :
         Spread(Column(f, db.DiseaseConnection, "select keyword from d_disease"), 10)) {
        AddDistinct(keys, keywords.substr(0, keywords.find(' ')));
    }
    for (const std::string& name :
         Spread(Column(f, db.DiseaseConnection, "select name from d_disease"), 10)) {
        AddDistinct(keys, name);
        AddDistinct(keys, Prefix(name, 2));
    }
    for (const std::string& name :
         Spread(Column(f, db.DrugConnection, "select pure_name from q_medicine"), 10)) {
        AddDistinct(keys, name);
    }
    for (const std::string& brand :
         Spread(Column(f, db.DrugConnection,
                       "select brand_name from q_medicine where brand_name <> ''"),
                5)) {
        AddDistinct(keys, brand);
    }
    return keys;
}

// Times per case; reports the median and the worst of the cases' medians, and names the
// worst case in the label.
class CaseTimes {
  public:
    explicit CaseTimes(std::vector<std::string> cases)
        : cases_(std::move(cases)), times_(cases_.size()) {}
    void Add(size_t index, Clock::duration time) {
        times_[index].push_back(std::chrono::duration<double, std::milli>(time).count());
    }
    void Report(benchmark::State& state) {
        std::vector<std::pair<double, size_t>> medians;
        for (size_t i = 0; i < times_.size(); ++i) {
            std::vector<double>& times = times_[i];
            if (!times.empty()) {
                std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
                medians.emplace_back(times[times.size() / 2], i);
            }
        }
        if (medians.empty()) {
            return;
        }
        std::sort(medians.begin(), medians.end());
        state.counters["cases"] = static_cast<double>(times_.size());
        state.counters["median_ms"] = medians[medians.size() / 2].first;
        state.counters["worst_ms"] = medians.back().first;
        state.SetLabel("worst: " + cases_[medians.back().second]);
    }

  private:
    std::vector<std::string> cases_;
    std::vector<std::vector<double>> times_;
};

// The queries of an action in the forms the engine is given them.
QueryScript CaptureEngineForms(Form1& f, const std::function<void()>& action) {
    QueryScript queries;
    f.Query().SetTrace([&](const store::DatabaseConnection& connection, const std::string& sql) {
        queries.push_back({connection.name(), sql});
    });
    f.Query().SetFormTrace([&](const store::DatabaseConnection&, const std::string&,
                               const std::string& executed) { queries.back().sql = executed; });
    action();
    f.Query().SetTrace(nullptr);
    f.Query().SetFormTrace(nullptr);
    return queries;
}

// The scripts of the cases, in whole passes, one per iteration.
void RunScripts(benchmark::State& state, const std::vector<std::string>& cases,
                const std::vector<QueryScript>& scripts, const std::vector<std::string>& columns) {
    BareEngine engine;
    CaseTimes times(cases);
    size_t bytes = 0;
    RunPasses(state, scripts.size(), [&](size_t i) {
        const Clock::time_point start = Clock::now();
        bytes += engine.Run(scripts[i], columns);
        times.Add(i, Clock::now() - start);
    });
    benchmark::DoNotOptimize(bytes);
    times.Report(state);
}

// ---- One keystroke -------------------------------------------------------------------------

void KeystrokeProgram(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    const std::vector<std::string> prefixes = TypedPrefixes(f);
    // Each case once before the timing, so that no case is timed as the first query after the
    // files were opened: every repetition starts with a program of its own.
    for (const std::string& prefix : prefixes) {
        f.Text1.SetText(prefix);
    }
    CaseTimes times(prefixes);
    RunPasses(state, prefixes.size(), [&](size_t i) {
        const Clock::time_point start = Clock::now();
        f.Text1.SetText(prefixes[i]);
        times.Add(i, Clock::now() - start);
    });
    times.Report(state);
}

template <typename Capture>
void RunKeystrokeScripts(benchmark::State& state, Capture capture,
                         const std::vector<std::string>& columns) {
    ProgramOnFolder program;
    Form1& f = program.form();
    const std::vector<std::string> prefixes = TypedPrefixes(f);
    std::vector<QueryScript> scripts;
    for (const std::string& prefix : prefixes) {
        f.Text1.SetText("");
        scripts.push_back(capture(f, [&] { f.Text1.SetText(prefix); }));
    }
    RunScripts(state, prefixes, scripts, columns);
}

// The suggestion list reads the name and the brand of each row.
const std::vector<std::string> kSuggestionColumns = {"name", "brand_name"};

void KeystrokeBare(benchmark::State& state) {
    RunKeystrokeScripts(state, CaptureQueries, kSuggestionColumns);
}

void KeystrokeEngine(benchmark::State& state) {
    RunKeystrokeScripts(state, CaptureEngineForms, kSuggestionColumns);
}

// ---- One keyword search with its first page ------------------------------------------------

void SearchProgram(benchmark::State& state) {
    ProgramOnFolder program;
    Form1& f = program.form();
    const std::vector<std::string> keys = SearchKeys(f);
    for (const std::string& key : keys) {  // as the keystrokes above
        f.Text1.SetText(key);
        f.Label11.UserClick();
    }
    CaseTimes times(keys);
    RunPasses(state, keys.size(), [&](size_t i) {
        state.PauseTiming();
        f.Text1.SetText(keys[i]);  // the suggestions of typing it are not part of the search
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        f.Label11.UserClick();
        times.Add(i, Clock::now() - start);
    });
    times.Report(state);
}

template <typename Capture>
void RunSearchScripts(benchmark::State& state, Capture capture,
                      const std::vector<std::string>& columns) {
    ProgramOnFolder program;
    Form1& f = program.form();
    const std::vector<std::string> keys = SearchKeys(f);
    std::vector<QueryScript> scripts;
    for (const std::string& key : keys) {
        f.Text1.SetText(key);
        scripts.push_back(capture(f, [&] { f.Label11.UserClick(); }));
    }
    RunScripts(state, keys, scripts, columns);
}

// The result lists read names, brands, ids and titles; the first page its summary, related
// terms and manual id, or the article's text and related terms.
const std::vector<std::string> kSearchColumns = {
    "name",      "brand_name",       "id",        "news_title",   "overview",
    "medicines", "disease_keywords", "manual_id", "news_content", "news_correlation"};

void SearchBare(benchmark::State& state) {
    RunSearchScripts(state, CaptureQueries, kSearchColumns);
}

void SearchEngine(benchmark::State& state) {
    RunSearchScripts(state, CaptureEngineForms, kSearchColumns);
}

// The queries of a one-letter keystroke and of a search, for `zemorix-bench --plans`.
const int kPlans[] = {
    RegisterPlannedAction(
        "search: a keystroke", [](Form1&) {}, [](Form1& f) { f.Text1.SetText("a"); }),
    RegisterPlannedAction(
        "search: keyword search with its first page",
        [](Form1& f) { f.Text1.SetText(SearchKeys(f).front()); },
        [](Form1& f) { f.Label11.UserClick(); }),
};

}  // namespace

int CheckSearchForms() {
    ProgramOnFolder program;
    Form1& f = program.form();
    int compared = 0;
    int differ = 0;
    size_t rows = 0;
    f.Query().SetFormTrace([&](const store::DatabaseConnection& connection, const std::string& text,
                               const std::string& executed) {
        const std::vector<std::string> expected = store::RowsAsText(connection.handle(), text);
        ++compared;
        rows += expected.size() - 1;
        if (store::RowsAsText(connection.handle(), executed) != expected) {
            ++differ;
            std::cout << "different rows: " << text << "\n  given as: " << executed << "\n";
        }
    });
    const std::vector<std::string> prefixes = TypedPrefixes(f);
    for (const std::string& prefix : prefixes) {
        f.Text1.SetText(prefix);
    }
    std::vector<std::string> keys = SearchKeys(f);
    // One and two characters (the pairs then decide the contains-tests alone), in either case
    // of an ASCII letter, as `like` folds them; the broadest characters of the generated names.
    for (const std::string& name :
         Spread(Column(f, f.Databases().DiseaseConnection, "select name from d_disease"), 6)) {
        AddDistinct(keys, Prefix(name, 1));
    }
    for (const char* key : {"a", "A", "C", "ml", "Mg", "%", "_", "性", "炎", "性%", "炎_"}) {
        AddDistinct(keys, key);
    }
    for (const std::string& key : keys) {
        f.Text1.SetText(key);
        f.Label11.UserClick();
    }
    const size_t checks = RunCompatibilityChecks(program);
    // The special-population window, every population, over the first characters of names
    // spread over the drugs and the broad parts of names.
    std::vector<std::string> drugTexts;
    for (const std::string& name :
         Spread(Column(f, f.Databases().DrugConnection, "select name from q_medicine"), 6)) {
        AddDistinct(drugTexts, Prefix(name, 2));
    }
    for (const char* text : {"沙星", "普利", "胶囊", "%", "_"}) {
        AddDistinct(drugTexts, text);
    }
    special::Form3& form3 = program.program().Form3();
    for (int population = 0; population < 3; ++population) {
        for (const std::string& text : drugTexts) {
            form3.Text1.SetText(text);
            form3.Combo1.SetListIndex(population);
            form3.Search();
        }
    }
    // The drug list of every initial, and of none (the cleared slot lists every drug).
    f.Label3.UserClick();
    const int initials = f.Combo1.ListCount();
    for (int i = 0; i < initials; ++i) {
        f.Combo1.UserSelect(i);
    }
    f.Query().SetFormTrace(nullptr);
    std::cout << prefixes.size() << " keystrokes, " << keys.size() << " searches, " << checks
              << " compatibility checks, " << drugTexts.size() * 3
              << " special-population searches and " << initials << " drug initials: " << compared
              << " queries in another form, " << rows << " rows, " << differ
              << " with different rows\n";
    return differ;
}

namespace {

BENCHMARK(KeystrokeProgram)->Name("Keystroke/program")->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeBare)->Name("Keystroke/bare")->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeEngine)->Name("Keystroke/engine")->Unit(benchmark::kMillisecond);
// The program's search reads the drug and article lists on threads of their own: its CPU time is
// that of every thread of the process, the work done, and the wall time what a user waits.
BENCHMARK(SearchProgram)
    ->Name("Search/program")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(SearchBare)->Name("Search/bare")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(SearchEngine)
    ->Name("Search/engine")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace zemorix::bench
