// Time to open a disease page from the department's disease list, through the core: the
// query by name, the page composition with its decoded sections, and the page write.
#include <benchmark/benchmark.h>

#include "app/program.h"
#include "forms/clipboard.h"
#include "shell/form1.h"

namespace {

using zemorix::shell::Form1;

struct SampleWindow {
    zemorix::forms::MemoryClipboard clipboard;
    zemorix::forms::Desktop desktop;
    zemorix::app::Program program;
    Form1& form;

    SampleWindow()
        : program(
              desktop,
              [] { return zemorix::store::MedicalDatabases::OpenInFolder(ZEMORIX_SAMPLE_DB_DIR); }),
          form(program.Form1()) {
        desktop.clipboard = &clipboard;
        form.Load();
        form.WebBrowser1.DocumentLoaded();
        form.Label1.UserClick();
    }
};

void OpenDiseaseFromList(benchmark::State& state) {
    SampleWindow window;
    Form1& f = window.form;
    // The department with the most diseases, so that consecutive opens differ.
    int best = 0;
    size_t most = 0;
    for (int i = 0; i < f.Combo1.ListCount(); ++i) {
        f.Combo1.UserSelect(i);
        if (static_cast<size_t>(f.List6.ListCount()) > most) {
            most = static_cast<size_t>(f.List6.ListCount());
            best = i;
        }
    }
    f.Combo1.UserSelect(best);
    int row = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        f.List6.UserSelect(row);
        bytes += f.WebBrowser1.Html().size();
        row = (row + 1) % f.List6.ListCount();
    }
    state.counters["page_bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(OpenDiseaseFromList)->Unit(benchmark::kMicrosecond);

void EnterDiseaseModule(benchmark::State& state) {
    SampleWindow window;
    for (auto _ : state) {
        window.form.Label1.UserClick();
    }
}
BENCHMARK(EnterDiseaseModule)->Unit(benchmark::kMicrosecond);

}  // namespace
