// zemorix-bench --mixed DB_DIR [--actions N] [--seed S]: the seeded mixed run (mixed_run.h) in
// the headless program, each action timed from its start until the model is idle again (wall
// time: the search's lists read on threads of their own), beside the same query texts replayed
// in the same order on the bare engine.
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "compat/form2.h"
#include "mixed_core.h"
#include "mixed_run.h"
#include "special/form3.h"

namespace zemorix::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// One timed action: its row name in the table, the text shown beside its worst sample, and the
// queries it ran, which are later replayed on the bare engine.
struct Recorded {
    std::string action;
    std::string text;
    QueryScript queries;
};

// Wraps the headless program so that each step's queries are traced. The trace callback appends to
// traced_, Untimed drops what a step's setup ran, and Timed moves the rest into recorded_ beside
// its time.
class CoreRun {
  public:
    CoreRun() {
        program_.form().Query().SetTrace(
            [this](const store::DatabaseConnection& connection, const std::string& sql) {
                // Appends under the mutex that Untimed and Timed also take, so traces from the
                // threads the search reads its lists on cannot race their clearing or moving of
                // traced_.
                const std::lock_guard<std::mutex> lock(mutex_);
                traced_.push_back({connection.name(), sql});
            });
    }
    // The trace callback captures this, so it is removed in the destructor body, before program_
    // and the other members are destroyed.
    ~CoreRun() { program_.form().Query().SetTrace(nullptr); }

    shell::Form1& form() { return program_.form(); }

    // Runs one part of an action untimed (its queries are not replayed either).
    template <typename F>
    void Untimed(F f) {
        f();
        // The program is settled before the trace is cleared, so queries that this setup causes
        // after the call are dropped too, instead of being charged to the next timed action.
        program_.program().Settle();
        const std::lock_guard<std::mutex> lock(mutex_);
        traced_.clear();
    }

    template <typename F>
    void Timed(const std::string& action, F f, const std::string& text = {}) {
        const Clock::time_point start = Clock::now();
        f();
        program_.program().Settle();
        // The lists the search fills on threads of their own are part of what the user waits for.
        for (const store::DatabaseConnection* connection :
             {&form().Databases().DiseaseConnection, &form().Databases().DrugConnection,
              &form().Databases().InfoConnection}) {
            connection->AwaitBackground();
        }
        // The time spans the call, Settle and the background waits on all three connections, so a
        // search is charged until its lists are filled.
        times_.Add(action, Ms(Clock::now() - start), text);
        const std::lock_guard<std::mutex> lock(mutex_);
        // A moved-from vector is left in a valid but unspecified state, so traced_ is cleared to
        // start the next action empty.
        recorded_.push_back({action, text, std::move(traced_)});
        traced_.clear();
    }

    void Step(const MixedStep& step);
    const MixedTimes& Times() const { return times_; }
    const std::vector<Recorded>& Actions() const { return recorded_; }

  private:
    ProgramOnFolder program_;
    MixedTimes times_;
    std::mutex mutex_;
    QueryScript traced_;
    std::vector<Recorded> recorded_;
};

void CoreRun::Step(const MixedStep& step) {
    shell::Form1& f = form();
    const std::string action = MixedActionName(step);
    // An empty list gives no sample at all. Otherwise pick % rows picks the row: pick 17 on a
    // 5-row list selects row 2.
    auto listRow = [&](forms::ListBox& list) {
        const int rows = list.ListCount();
        if (rows > 0) {
            Timed(action, [&] { list.UserSelect(static_cast<int>(step.pick % rows)); });
        }
    };
    switch (step.kind) {
        case MixedKind::EnterModule: {
            forms::Control* const labels[] = {&f.Label1, &f.Label7, &f.Label4, &f.Label3};
            // pick % 4 indexes these labels in the same order as MixedModuleName's names, so the
            // action's row name matches the module entered.
            Timed(action, [&] { labels[step.pick % 4]->UserClick(); });
            break;
        }
        case MixedKind::Choose:
            listRow(f.Combo1);
            break;
        case MixedKind::OpenBrowsed:
            listRow(f.List6);
            break;
        case MixedKind::Type: {
            // The entry is cleared untimed, so the first keystroke starts from an empty field.
            Untimed([&] { f.Text1.SetText(""); });
            std::string typed;
            for (size_t at = 0; at < step.text.size();) {
                const auto lead = static_cast<unsigned char>(step.text[at]);
                // The UTF-8 lead byte gives the character's length. 0x61 is below 0x80 and takes
                // one byte; 0xE4 shifted right by four is 0xE and takes three. Each whole
                // character is one keystroke.
                const size_t length = lead < 0x80          ? 1
                                      : (lead >> 5) == 0x6 ? 2
                                      : (lead >> 4) == 0xE ? 3
                                                           : 4;
                const bool first = typed.empty();
                typed += step.text.substr(at, length);
                at += length;
                // Each timed call sets the whole prefix typed so far: for a three-character text
                // the entry holds one, then two, then three characters. The first keystroke of a
                // text is filed under its own row.
                Timed(
                    first ? "keystroke: the first of a text" : "keystroke: a further one",
                    [&] { f.Text1.SetText(typed); }, typed);
            }
            break;
        }
        case MixedKind::Search:
            Untimed([&] { f.Text1.SetText(step.text); });
            Timed(
                action, [&] { f.Label11.UserClick(); }, step.text);
            break;
        case MixedKind::OpenResult:
            // Even picks open List2 when it has rows; otherwise List3 is used, and listRow times
            // nothing if List3 is empty as well.
            listRow(step.pick % 2 == 0 && f.List2.ListCount() > 0 ? f.List2 : f.List3);
            break;
        case MixedKind::Back:
            // Back and Forward are skipped, and leave no sample, when the navigator has nowhere to
            // go.
            if (program_.program().Navigator().CanGoBack()) {
                Timed(action, [&] { program_.program().Navigator().Back(); });
            }
            break;
        case MixedKind::Forward:
            if (program_.program().Navigator().CanGoForward()) {
                Timed(action, [&] { program_.program().Navigator().Forward(); });
            }
            break;
        case MixedKind::Compatibility: {
            compat::Form2& form2 = program_.form2();
            // Both entries are filled untimed, so only the compatibility search itself is
            // measured.
            Untimed([&] {
                form2.Text2.SetText(step.text);
                form2.Text3.SetText(step.second);
            });
            Timed(
                action, [&] { form2.Search(); }, step.text + " + " + step.second);
            break;
        }
        case MixedKind::Population: {
            special::Form3& form3 = program_.program().Form3();
            Untimed([&] {
                form3.Text1.SetText(step.text);
                form3.Combo1.SetListIndex(static_cast<int>(step.pick % 3));
            });
            Timed(
                action, [&] { form3.Search(); }, step.text);
            break;
        }
    }
}

}  // namespace

int RunMixed(std::uint32_t seed, int count) {
    std::vector<Recorded> actions;
    {
        // The run lives in its own scope, so its trace is detached and its program torn down
        // before the bare engine runs; the recorded actions are copied out first.
        CoreRun run;
        const std::vector<MixedStep> steps = PlanMixedRun(run.form(), seed, count);
        for (const MixedStep& step : steps) {
            run.Step(step);
        }
        run.Times().Print(stdout, "mixed run, seed " + std::to_string(seed) + ", " +
                                      std::to_string(steps.size()) + " steps: the program");
        actions = run.Actions();
    }
    // The same queries in the same order on the bare engine, reading every column.
    BareEngine engine;
    MixedTimes bare;
    size_t bytes = 0;
    for (const Recorded& action : actions) {
        const Clock::time_point start = Clock::now();
        // Each action's queries run as one timed batch, and the bytes that Run returns are summed
        // for the heading.
        bytes += engine.Run(action.queries);
        bare.Add(action.action, Ms(Clock::now() - start), action.text);
    }
    bare.Print(stdout,
               "the bare engine: the same query texts in the same order, every column read (" +
                   std::to_string(bytes / 1024) + " KB of text)");
    return 0;
}

}  // namespace zemorix::bench
