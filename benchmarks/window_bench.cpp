// zemorix-window-bench PROGRAM_DIR [ROUNDS] [--json FILE]
// zemorix-window-bench PROGRAM_DIR --mixed ACTIONS [--seed S] [--json FILE]
// zemorix-window-bench --start-up PROGRAM_DIR
//
// The program as the user meets it: the same desktop session as zemorix, on a real X server
// (run it under Xvfb with a window manager and QT_QPA_PLATFORM=xcb). Every action is real X
// input sent through XTest from a thread of its own while the program runs its event loop, and
// is timed from the moment the input is sent until the screen has settled on its result: the
// last window frame the X server received (the lists' and the page's) after the input, once the
// page write it caused has run in the engine and the program has drawn nothing for 200 ms. The
// quiet time itself is not counted. Prints p50, p95 and the worst of ROUNDS rounds (default 5)
// per action; the first round, which reads the files from disk, is left out except for the first
// drug-initial choice of the session, reported on its own. Each sample also counts what the
// program's processes read from storage meanwhile (major faults, bytes from disk). Then the
// memory of the program's processes after every module and both secondary windows.
//
// --mixed: in place of the rounds, the seeded mixed run of mixed_run.h (ACTIONS steps), every
// sample counted, the caches as the run leaves them; beside it, in the same process and run, two
// floors: after each typed text its first key in a plain line edit refilling a list of the drug
// names, and after each search a page written by script into a loaded web view. Prints each
// action and the pooled keystrokes, window openings, page changes and all the program's actions.
//
// --start-up: the milliseconds from the launcher's clock reading (ZEMORIX_BENCH_LAUNCHED_NS) to
// the first window frame that shows the loaded page, to the window's first frame (its entry drawn),
// and the memory two seconds later; compare with zemorix-window-floor and its --widgets form.
#include <malloc.h>
#include <sqlite3.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "compat/form2.h"
#include "desktop/application_setup.h"
#include "desktop/composition.h"
#include "desktop/desktop_session.h"
#include "desktop/web_page_view.h"
#include "desktop/window_view.h"
#include "floor_windows.h"
#include "fulltext/form7.h"
#include "mixed_run.h"
#include "special/form3.h"
#include "store/medical_databases.h"
#include "store/recordset.h"
#include "window_probe.h"
#include "x_input.h"

namespace {

using zemorix::bench::FrameWatch;
using zemorix::bench::NowNs;
using zemorix::desktop::DesktopSession;
using zemorix::desktop::WebPageView;
using zemorix::desktop::WindowView;

constexpr int64_t kQuietNs = 200'000'000;
constexpr int64_t kGiveUpNs = 20'000'000'000;
// Input that the program has not received by then went to another window.
constexpr int64_t kUndeliveredNs = 3'000'000'000;

// One settled screen: ms from the input to the last frame, and when its parts came (ms after
// the input, -1 when there was none): the page write's end, the last page frame drawn into the
// engine's widget, the last window frame; how many window frames there were; and what the
// program's processes read from storage from the input until the screen had settled (pages
// the kernel had dropped from memory: the program's code or the database files).
struct Settled {
    double ms = -1;
    double written = -1;
    double pageFrame = -1;
    double windowFrame = -1;
    int windowFrames = 0;
    int64_t majorFaults = 0;
    int64_t diskBytes = 0;
};

// The times of every action, in the order the actions first ran.
class Results {
  public:
    void Add(const std::string& action, const Settled& settled) {
        if (times_.find(action) == times_.end()) {
            order_.push_back(action);
        }
        times_[action].push_back(settled.ms);
        parts_[action].push_back(settled);
    }
    void Print(std::FILE* out) const;
    // p50, p95 and the worst of the samples of every action that `group` names, pooled.
    void PrintPooled(std::FILE* out, const std::string& name,
                     const std::function<bool(const std::string&)>& group) const;
    void WriteJson(const std::string& path) const;

  private:
    std::vector<std::string> order_;
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, std::vector<Settled>> parts_;
};

double Percentile(std::vector<double> sorted, double p) {
    std::sort(sorted.begin(), sorted.end());
    const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

void Results::Print(std::FILE* out) const {
    std::fprintf(out, "%8s %8s %8s %4s %8s %8s %8s %6s %5s  %s\n", "p50", "p95", "worst", "n",
                 "written", "page", "window", "frames", "disk",
                 "action (ms from the input to the settled screen; the parts are medians; disk: "
                 "samples that read from storage)");
    for (const std::string& action : order_) {
        const std::vector<double>& t = times_.at(action);
        const std::vector<Settled>& parts = parts_.at(action);
        auto median = [&parts](double Settled::*part) {
            std::vector<double> values;
            for (const Settled& settled : parts) {
                if (settled.*part >= 0) {
                    values.push_back(settled.*part);
                }
            }
            return values.empty() ? -1.0 : Percentile(values, 0.5);
        };
        std::vector<double> frames;
        int reading = 0;
        for (const Settled& settled : parts) {
            frames.push_back(settled.windowFrames);
            reading += settled.majorFaults != 0 || settled.diskBytes != 0 ? 1 : 0;
        }
        std::fprintf(out, "%8.1f %8.1f %8.1f %4zu %8.1f %8.1f %8.1f %6.0f %5d  %s\n",
                     Percentile(t, 0.5), Percentile(t, 0.95), Percentile(t, 1.0), t.size(),
                     median(&Settled::written), median(&Settled::pageFrame),
                     median(&Settled::windowFrame), Percentile(frames, 0.5), reading,
                     action.c_str());
    }
    std::fflush(out);
}

void Results::PrintPooled(std::FILE* out, const std::string& name,
                          const std::function<bool(const std::string&)>& group) const {
    std::vector<double> pooled;
    for (const std::string& action : order_) {
        if (group(action)) {
            const std::vector<double>& t = times_.at(action);
            pooled.insert(pooled.end(), t.begin(), t.end());
        }
    }
    if (!pooled.empty()) {
        std::fprintf(out, "%8.1f %8.1f %8.1f %4zu  pooled: %s\n", Percentile(pooled, 0.5),
                     Percentile(pooled, 0.95), Percentile(pooled, 1.0), pooled.size(),
                     name.c_str());
        std::fflush(out);
    }
}

std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

void Results::WriteJson(const std::string& path) const {
    std::ofstream out(path);
    out << "[\n";
    for (size_t i = 0; i < order_.size(); ++i) {
        out << "  {\"action\": " << JsonString(order_[i]) << ", \"samples\": [";
        const std::vector<Settled>& t = parts_.at(order_[i]);
        for (size_t k = 0; k < t.size(); ++k) {
            out << (k ? ", " : "") << "{\"ms\": " << t[k].ms << ", \"written\": " << t[k].written
                << ", \"page_frame\": " << t[k].pageFrame
                << ", \"window_frame\": " << t[k].windowFrame
                << ", \"window_frames\": " << t[k].windowFrames
                << ", \"major_faults\": " << t[k].majorFaults
                << ", \"disk_read_bytes\": " << t[k].diskBytes << "}";
        }
        out << "]}" << (i + 1 < order_.size() ? ",\n" : "\n");
    }
    out << "]\n";
}

// Runs the rounds from its own thread; everything it asks of the program's widgets runs on the
// GUI thread, which may be inside a modal window's event loop meanwhile.
class Driver {
  public:
    Driver(DesktopSession& session, FrameWatch& watch, const std::atomic<int64_t>& lastWritten)
        : session_(session), watch_(watch), lastWritten_(lastWritten) {}

    void Run(int rounds, Results& results);
    // The mixed run's steps, with the floors' actions beside them.
    void RunMixed(const std::vector<zemorix::bench::MixedStep>& steps, Results& results,
                  zemorix::bench::EntryFloor& entryFloor, zemorix::bench::PageFloor& pageFloor);
    int Failures() const { return failures_; }

  private:
    template <typename F>
    auto Gui(F f) {
        decltype(f()) result{};
        QMetaObject::invokeMethod(
            qApp, [&] { result = f(); }, Qt::BlockingQueuedConnection);
        return result;
    }
    void GuiDo(const std::function<void()>& f) {
        QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
    }

    Settled Settle(int64_t sent, bool input);
    // Sends the input and waits for the screen to settle, counting the storage reads between.
    Settled Timed(const std::function<void()>& send);
    QPoint CentreOf(const std::function<QWidget*()>& find);
    // Moves the pointer there and waits for any hover repaint; then clicks, timed.
    Settled ClickAt(QPoint point);
    Settled Type(char32_t character);
    void ClearEntry();
    void TypeTimed(const std::string& text, const std::string& action);
    WindowView* OpenWindow(bool compatibility);
    // Puts `text` into the focused entry as an input method commits it, untimed, and waits for
    // the screen to settle.
    void TypeUntimed(const std::string& text);
    // Raises `window` over the others and gives it the keyboard, untimed.
    void Raise(QWidget* window);
    // Where row `pick` % rows of a list is on the screen, scrolled into sight; none when the list
    // is hidden or empty.
    std::optional<QPoint> RowOf(const std::function<QWidget*()>& find, uint32_t pick);
    void MixedStep(const zemorix::bench::MixedStep& step, zemorix::bench::EntryFloor& entryFloor,
                   zemorix::bench::PageFloor& pageFloor);
    void SecondaryWindow(bool compatibility, const zemorix::bench::MixedStep& step);

    void Record(const std::string& action, const Settled& settled) {
        if (settled.ms < 0) {
            ++failures_;
            std::fprintf(
                stderr,
                "no settled screen within %lld s (or the input not received within %lld s): %s\n",
                static_cast<long long>(kGiveUpNs / 1'000'000'000),
                static_cast<long long>(kUndeliveredNs / 1'000'000'000), action.c_str());
        } else if (record_) {
            results_->Add(action, settled);
        }
        if (trace_) {
            std::fprintf(stderr, "action: %s\n", action.c_str());
        }
    }

    DesktopSession& session_;
    FrameWatch& watch_;
    const std::atomic<int64_t>& lastWritten_;
    zemorix::bench::XInput x_;
    Results* results_ = nullptr;
    bool record_ = false;
    int failures_ = 0;
    QWidget* raised_ = nullptr;  // the window raised last in the mixed run
    // ZEMORIX_BENCH_TRACE=1: when each part of every settled screen came, on stderr.
    bool trace_ = std::getenv("ZEMORIX_BENCH_TRACE") != nullptr;
};

// When the screen has settled after input sent at `sent`: ms until the last frame, -1 if never.
Settled Driver::Settle(int64_t sent, bool input) {
    const int framesBefore = watch_.windowFrames;
    auto activity = [&] {
        return std::max({watch_.lastWindowFrame.load(), watch_.lastPageFrame.load(),
                         lastWritten_.load(), input ? watch_.lastInput.load() : sent, sent});
    };
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const int64_t now = NowNs();
        if (now - sent > kGiveUpNs) {
            return {};
        }
        if (input && watch_.lastInput < sent) {
            if (now - sent > kUndeliveredNs) {
                return {};  // the input went elsewhere
            }
            continue;  // not yet delivered
        }
        const int64_t last = activity();
        if (now - last < kQuietNs) {
            continue;
        }
        // A page write still on its way; asked of the GUI thread, which answers once it is free.
        const bool writing = Gui([] {
            for (QWidget* widget : QApplication::allWidgets()) {
                if (auto* page = qobject_cast<WebPageView*>(widget); page && page->Writing()) {
                    return true;
                }
            }
            return false;
        });
        if (writing || activity() != last) {
            continue;
        }
        // A page written since the input is drawn by a page frame after it; the engine may
        // have sent that frame before it reported the write, so wait for it a little only.
        if (lastWritten_ >= sent && watch_.lastPageFrame < sent && now - last < 10 * kQuietNs) {
            continue;
        }
        int64_t end = input ? watch_.lastInput.load() : sent;
        if (watch_.lastWindowFrame >= sent) {
            end = std::max(end, watch_.lastWindowFrame.load());
        }
        if (lastWritten_ >= sent) {
            end = std::max(end, lastWritten_.load());
        }
        auto since = [sent](int64_t at) {
            return at >= sent ? static_cast<double>(at - sent) / 1e6 : -1.0;
        };
        const Settled settled{since(end), since(lastWritten_), since(watch_.lastPageFrame),
                              since(watch_.lastWindowFrame), watch_.windowFrames - framesBefore};
        if (trace_) {
            std::fprintf(stderr,
                         "trace: %.1f ms: input %.1f, page written %.1f, page frame %.1f, "
                         "window frame %.1f (%d frames)\n",
                         settled.ms, since(watch_.lastInput), settled.written, settled.pageFrame,
                         settled.windowFrame, settled.windowFrames);
        }
        if (watch_.Tracing()) {
            std::fprintf(stderr, "  sent at %lld\n", static_cast<long long>(sent));
            for (const auto& [at, what] : watch_.TakeTimeline()) {
                std::fprintf(stderr, "  %7.1f %s\n", static_cast<double>(at - sent) / 1e6,
                             qPrintable(what));
            }
        }
        return settled;
    }
}

QPoint Driver::CentreOf(const std::function<QWidget*()>& find) {
    const std::optional<QPoint> centre = Gui([&]() -> std::optional<QPoint> {
        QWidget* widget = find();
        if (widget == nullptr || !widget->isVisible()) {
            return std::nullopt;
        }
        return widget->mapToGlobal(widget->rect().center());
    });
    if (!centre) {
        throw std::runtime_error("a widget to click is not on the screen");
    }
    return *centre;
}

Settled Driver::Timed(const std::function<void()>& send) {
    const zemorix::bench::DiskReads before = zemorix::bench::DiskReadsOfTree();
    const int64_t sent = NowNs();
    send();
    Settled settled = Settle(sent, true);
    const zemorix::bench::DiskReads after = zemorix::bench::DiskReadsOfTree();
    settled.majorFaults = after.majorFaults - before.majorFaults;
    settled.diskBytes = after.bytes - before.bytes;
    if (trace_ && (settled.majorFaults != 0 || settled.diskBytes != 0)) {
        std::fprintf(stderr, "  read from storage: %lld major faults, %lld KB\n",
                     static_cast<long long>(settled.majorFaults),
                     static_cast<long long>(settled.diskBytes / 1024));
    }
    return settled;
}

Settled Driver::ClickAt(QPoint point) {
    const int64_t moved = NowNs();
    x_.MoveTo(point.x(), point.y());
    Settle(moved, false);
    return Timed([this] { x_.Click(); });
}

Settled Driver::Type(char32_t character) {
    // The keystroke's result shows after the press; the release, which a hand makes later,
    // only redraws the caret, and settles untimed.
    const Settled settled = Timed([this, character] { x_.Press(character); });
    const int64_t released = NowNs();
    x_.Release(character);
    Settle(released, false);
    return settled;
}

void Driver::ClearEntry() {
    const int64_t sent = NowNs();
    x_.ClearEntry();
    Settle(sent, true);
}

void Driver::TypeTimed(const std::string& text, const std::string& action) {
    for (char32_t character : zemorix::bench::CodePoints(text)) {
        Record(action, Type(character));
    }
}

WindowView* Driver::OpenWindow(bool compatibility) {
    return Gui([compatibility]() -> WindowView* {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* view = qobject_cast<WindowView*>(top);
            if (view == nullptr || !view->isVisible()) {
                continue;
            }
            const bool match =
                compatibility ? dynamic_cast<zemorix::compat::Form2*>(&view->Window()) != nullptr
                              : dynamic_cast<zemorix::special::Form3*>(&view->Window()) != nullptr;
            if (match) {
                return view;
            }
        }
        return nullptr;
    });
}

void Driver::Run(int rounds, Results& results) {
    results_ = &results;
    auto& f = session_.Form();
    WindowView& main = session_.View();
    auto widget = [&main](const zemorix::forms::Control& control) {
        return [&main, &control] { return main.WidgetOf(control); };
    };
    const std::vector<std::string> typed = {"j", "gx", "阿", "阿莫西林", "急性"};
    for (const std::string& text : typed) {
        x_.Prepare(text);
    }
    x_.Prepare("阿莫西林阿司匹林");
    const std::vector<std::string> fullText = {"治疗", "急性", "用药"};
    for (const std::string& text : fullText) {
        x_.Prepare(text);
    }
    // The program reloads its key map when the server announces the change. The rounds begin
    // as a user's first actions do, a moment after the window came up: by then the program has
    // done what it does once its window is on screen (the checks of the derived tables, 0.5 s
    // after it is shown, and what it reads ahead, 1.5 s after).
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));

    for (int round = 0; round < rounds; ++round) {
        record_ = round > 0;
        const std::pair<const zemorix::forms::Control*, const char*> modules[] = {
            {&f.Label1, "enter the disease module"},
            {&f.Label7, "enter the symptom module"},
            {&f.Label4, "enter the information module"},
            {&f.Label3, "enter the drug module"},
        };
        for (const auto& [label, action] : modules) {
            Record(action, ClickAt(CentreOf(widget(*label))));
        }
        for (int letter : {1, 2, 10, 16}) {
            // The drop-down opened with a click, the initial chosen in its list with another.
            ClickAt(CentreOf(widget(f.Combo1)));
            const QPoint item = Gui([&] {
                auto* combo = qobject_cast<QComboBox*>(main.WidgetOf(f.Combo1));
                QAbstractItemView* list = combo->view();
                const QModelIndex index = list->model()->index(letter, combo->modelColumn());
                list->scrollTo(index);
                return list->viewport()->mapToGlobal(list->visualRect(index).center());
            });
            const Settled ms = ClickAt(item);
            if (round == 0 && letter == 1) {
                record_ = true;
                Record("choose drug initial 1, the first choice of the session", ms);
                record_ = false;
            }
            Record("choose drug initial " + std::to_string(letter), ms);
        }
        for (const std::string& text : typed) {
            ClickAt(CentreOf(widget(f.Text1)));
            ClearEntry();
            TypeTimed(text, "type \"" + text + "\" (each key)");
            Record("search \"" + text + "\"", ClickAt(CentreOf(widget(f.Label11))));
        }

        Record("open the compatibility window", ClickAt(CentreOf(widget(f.Label5))));
        if (WindowView* compat = OpenWindow(true)) {
            auto& form2 = dynamic_cast<zemorix::compat::Form2&>(compat->Window());
            ClickAt(CentreOf([compat, &form2] { return compat->WidgetOf(form2.Text2); }));
            TypeTimed("阿莫西林", "compatibility window: type the first drug (each key)");
            ClickAt(CentreOf([compat, &form2] { return compat->WidgetOf(form2.Text3); }));
            TypeTimed("阿司匹林", "compatibility window: type the second drug (each key)");
            Record("compatibility window: check the pair",
                   ClickAt(CentreOf([compat, &form2] { return compat->WidgetOf(form2.Label11); })));
            const int64_t sent = NowNs();
            GuiDo([compat] { compat->close(); });
            Settle(sent, false);
        } else {
            ++failures_;
            std::fprintf(stderr, "the compatibility window did not open\n");
        }

        // The full-text search: each term's second key, the list of a two-character term.
        ClickAt(CentreOf(widget(f.Text1)));
        const int64_t opening = NowNs();
        x_.ControlShift('f');
        Settle(opening, true);
        WindowView* search = Gui([]() -> WindowView* {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* view = qobject_cast<WindowView*>(top);
                if (view != nullptr && view->isVisible() &&
                    dynamic_cast<zemorix::fulltext::Form7*>(&view->Window()) != nullptr) {
                    return view;
                }
            }
            return nullptr;
        });
        if (search != nullptr) {
            auto& form7 = dynamic_cast<zemorix::fulltext::Form7&>(search->Window());
            // The index's check has ended before the first term, as a moment after opening.
            GuiDo([&form7] { form7.AwaitCheck(); });
            for (const std::string& text : fullText) {
                ClickAt(CentreOf([search, &form7] { return search->WidgetOf(form7.Text2); }));
                ClearEntry();
                const std::u32string keys = zemorix::bench::CodePoints(text);
                Type(keys[0]);
                Record("full-text window: a two-character term, key press to the painted list",
                       Type(keys[1]));
            }
            const int64_t sent = NowNs();
            GuiDo([search] { search->close(); });
            Settle(sent, false);
        } else {
            ++failures_;
            std::fprintf(stderr, "the full-text window did not open\n");
        }

        Record("open the special-population window", ClickAt(CentreOf(widget(f.Label6))));
        if (WindowView* special = OpenWindow(false)) {
            auto& form3 = dynamic_cast<zemorix::special::Form3&>(special->Window());
            ClickAt(CentreOf([special, &form3] { return special->WidgetOf(form3.Text1); }));
            TypeTimed("阿莫西林", "special-population window: type a drug (each key)");
            Record(
                "special-population window: search",
                ClickAt(CentreOf([special, &form3] { return special->WidgetOf(form3.Label11); })));
            const int64_t sent = NowNs();
            GuiDo([special] { special->close(); });
            Settle(sent, false);
        } else {
            ++failures_;
            std::fprintf(stderr, "the special-population window did not open\n");
        }
    }
}

void Driver::TypeUntimed(const std::string& text) {
    // As an input method gives a Chinese text: committed whole to the focused entry. The X key
    // map's spare codes are kept for the timed keystrokes.
    const int64_t sent = NowNs();
    GuiDo([&text] {
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr) {
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromStdString(text));
        QCoreApplication::sendEvent(focused, &commit);
    });
    Settle(sent, false);
}

void Driver::Raise(QWidget* window) {
    if (raised_ == window) {
        return;
    }
    raised_ = window;
    const int64_t sent = NowNs();
    GuiDo([window] {
        window->raise();
        window->activateWindow();
    });
    Settle(sent, false);
}

std::optional<QPoint> Driver::RowOf(const std::function<QWidget*()>& find, uint32_t pick) {
    return Gui([&]() -> std::optional<QPoint> {
        auto* list = qobject_cast<QAbstractItemView*>(find());
        if (list == nullptr || !list->isVisible() || list->model() == nullptr ||
            list->model()->rowCount() == 0) {
            return std::nullopt;
        }
        const QModelIndex index =
            list->model()->index(static_cast<int>(pick % list->model()->rowCount()), 0);
        list->scrollTo(index);
        const QRect rect = list->visualRect(index);
        if (!list->viewport()->rect().contains(rect.center())) {
            return std::nullopt;
        }
        return list->viewport()->mapToGlobal(rect.center());
    });
}

void Driver::SecondaryWindow(bool compatibility, const zemorix::bench::MixedStep& step) {
    auto& f = session_.Form();
    WindowView& main = session_.View();
    const zemorix::forms::Control& label = compatibility ? f.Label5 : f.Label6;
    Record(compatibility ? "open the compatibility window" : "open the special-population window",
           ClickAt(CentreOf([&main, &label] { return main.WidgetOf(label); })));
    WindowView* view = OpenWindow(compatibility);
    if (view == nullptr) {
        ++failures_;
        std::fprintf(stderr, "a secondary window did not open\n");
        return;
    }
    raised_ = view;
    auto at = [view](const zemorix::forms::Control& control) {
        return [view, &control] { return view->WidgetOf(control); };
    };
    if (compatibility) {
        auto& form2 = dynamic_cast<zemorix::compat::Form2&>(view->Window());
        ClickAt(CentreOf(at(form2.Text2)));
        TypeUntimed(step.text);
        ClickAt(CentreOf(at(form2.Text3)));
        TypeUntimed(step.second);
        Record("compatibility check", ClickAt(CentreOf(at(form2.Label11))));
    } else {
        auto& form3 = dynamic_cast<zemorix::special::Form3&>(view->Window());
        ClickAt(CentreOf(at(form3.Text1)));
        TypeUntimed(step.text);
        Record("special-population search", ClickAt(CentreOf(at(form3.Label11))));
    }
    const int64_t sent = NowNs();
    GuiDo([view] { view->close(); });
    Settle(sent, false);
    raised_ = nullptr;
}

void Driver::MixedStep(const zemorix::bench::MixedStep& step,
                       zemorix::bench::EntryFloor& entryFloor,
                       zemorix::bench::PageFloor& pageFloor) {
    using zemorix::bench::MixedKind;
    auto& f = session_.Form();
    WindowView& main = session_.View();
    auto widget = [&main](const zemorix::forms::Control& control) {
        return [&main, &control] { return main.WidgetOf(control); };
    };
    Raise(&main);
    const std::string action = zemorix::bench::MixedActionName(step);
    switch (step.kind) {
        case MixedKind::EnterModule: {
            const zemorix::forms::Control* const labels[] = {&f.Label1, &f.Label7, &f.Label4,
                                                             &f.Label3};
            Record(action, ClickAt(CentreOf(widget(*labels[step.pick % 4]))));
            break;
        }
        case MixedKind::Choose: {
            const int rows = Gui([&] {
                auto* combo = qobject_cast<QComboBox*>(main.WidgetOf(f.Combo1));
                return combo != nullptr && combo->isVisible() ? combo->count() : 0;
            });
            if (rows == 0) {
                break;
            }
            ClickAt(CentreOf(widget(f.Combo1)));
            const QPoint item = Gui([&] {
                auto* combo = qobject_cast<QComboBox*>(main.WidgetOf(f.Combo1));
                QAbstractItemView* list = combo->view();
                const QModelIndex index =
                    list->model()->index(static_cast<int>(step.pick % rows), combo->modelColumn());
                list->scrollTo(index);
                return list->viewport()->mapToGlobal(list->visualRect(index).center());
            });
            Record(action, ClickAt(item));
            break;
        }
        case MixedKind::OpenBrowsed:
        case MixedKind::OpenResult: {
            std::vector<const zemorix::forms::Control*> lists = {&f.List6};
            if (step.kind == MixedKind::OpenResult) {
                lists = step.pick % 2 == 0
                            ? std::vector<const zemorix::forms::Control*>{&f.List2, &f.List3}
                            : std::vector<const zemorix::forms::Control*>{&f.List3, &f.List2};
            }
            for (const zemorix::forms::Control* list : lists) {
                if (const std::optional<QPoint> row = RowOf(widget(*list), step.pick)) {
                    Record(action, ClickAt(*row));
                    break;
                }
            }
            break;
        }
        case MixedKind::Type: {
            ClickAt(CentreOf(widget(f.Text1)));
            ClearEntry();
            x_.Prepare(step.text);
            Settle(NowNs(), false);
            bool first = true;
            for (char32_t character : zemorix::bench::CodePoints(step.text)) {
                Record(first ? "keystroke: the first of a text" : "keystroke: a further one",
                       Type(character));
                first = false;
            }
            // The floor: the same first key in a plain line edit refilling a list of the names.
            Raise(&entryFloor);
            ClickAt(CentreOf([&entryFloor] { return entryFloor.Entry(); }));
            ClearEntry();
            Record("floor: a line edit refilling a list of the drug names (keystroke)",
                   Type(zemorix::bench::CodePoints(step.text).front()));
            break;
        }
        case MixedKind::Search:
            ClickAt(CentreOf(widget(f.Text1)));
            ClearEntry();
            TypeUntimed(step.text);
            Record(action, ClickAt(CentreOf(widget(f.Label11))));
            // The floor: a page written by script into a loaded view.
            Raise(&pageFloor);
            Record("floor: a page written by script into a loaded view",
                   ClickAt(CentreOf([&pageFloor] { return pageFloor.Button(); })));
            break;
        case MixedKind::Back:
        case MixedKind::Forward: {
            const bool forward = step.kind == MixedKind::Forward;
            const bool can = Gui([this, forward] {
                auto& navigator = session_.Program().Navigator();
                return forward ? navigator.CanGoForward() : navigator.CanGoBack();
            });
            if (can) {
                // The mouse's back and forward buttons over the page, as Alt+Left and Alt+Right.
                const QPoint page = CentreOf(widget(f.WebBrowser1));
                const int64_t moved = NowNs();
                x_.MoveTo(page.x(), page.y());
                Settle(moved, false);
                Record(action, Timed([this, forward] { x_.Click(forward ? 9 : 8); }));
                // A step that was a special-population page opens that window again: closed
                // here, as the user would, before the next step.
                const int64_t sent = NowNs();
                const bool closed = Gui([] {
                    bool any = false;
                    for (QWidget* top : QApplication::topLevelWidgets()) {
                        auto* view = qobject_cast<WindowView*>(top);
                        if (view != nullptr &&
                            view->Role() == zemorix::desktop::WindowRole::Dialog &&
                            view->isVisible()) {
                            view->close();
                            any = true;
                        }
                    }
                    return any;
                });
                if (closed) {
                    Settle(sent, false);
                    raised_ = nullptr;
                }
            }
            break;
        }
        case MixedKind::Compatibility:
            SecondaryWindow(true, step);
            break;
        case MixedKind::Population:
            SecondaryWindow(false, step);
            break;
    }
}

void Driver::RunMixed(const std::vector<zemorix::bench::MixedStep>& steps, Results& results,
                      zemorix::bench::EntryFloor& entryFloor,
                      zemorix::bench::PageFloor& pageFloor) {
    results_ = &results;
    record_ = true;
    // As Run: the user's first action comes a moment after the window came up.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    for (const zemorix::bench::MixedStep& step : steps) {
        MixedStep(step, entryFloor, pageFloor);
    }
}

// Where the main process's heap is: SQLite's own for the three connections (page caches,
// schemas, prepared statements) and what the allocator has handed out or holds free.
void PrintHeap(zemorix::store::MedicalDatabases& databases) {
    const struct mallinfo2 heap = mallinfo2();
    auto mb = [](double bytes) { return bytes / (1024.0 * 1024.0); };
    long long engine = 0;
    for (const zemorix::store::DatabaseConnection* connection :
         {&databases.DiseaseConnection, &databases.DrugConnection, &databases.InfoConnection}) {
        for (const int op :
             {SQLITE_DBSTATUS_CACHE_USED, SQLITE_DBSTATUS_SCHEMA_USED, SQLITE_DBSTATUS_STMT_USED}) {
            int current = 0;
            int highest = 0;
            sqlite3_db_status(connection->handle(), op, &current, &highest, 0);
            engine += current;
        }
    }
    std::printf("heap (MB): sqlite %.1f, allocated %.1f, held free %.1f\n",
                mb(static_cast<double>(engine)),
                mb(static_cast<double>(heap.uordblks + heap.hblkhd)),
                mb(static_cast<double>(heap.fordblks)));
    std::fflush(stdout);
}

std::string Argument(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return argv[i + 1];
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const bool startUp = argc > 1 && std::strcmp(argv[1], "--start-up") == 0;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0 || std::strcmp(argv[i], "--mixed") == 0 ||
            std::strcmp(argv[i], "--seed") == 0) {
            ++i;
        } else if (std::strcmp(argv[i], "--start-up") != 0) {
            positional.push_back(argv[i]);
        }
    }
    if (positional.empty()) {
        std::fprintf(stderr,
                     "usage: zemorix-window-bench PROGRAM_DIR [ROUNDS] [--json FILE]\n"
                     "       zemorix-window-bench PROGRAM_DIR --mixed ACTIONS [--seed S] "
                     "[--json FILE]\n"
                     "       zemorix-window-bench --start-up PROGRAM_DIR\n");
        return 2;
    }
    const std::string folder = positional[0];
    const int rounds = positional.size() > 1 ? std::max(2, std::atoi(positional[1].c_str())) : 5;
    const std::string json = Argument(argc, argv, "--json");
    const int mixed = std::atoi(Argument(argc, argv, "--mixed").c_str());
    const std::string seedText = Argument(argc, argv, "--seed");
    const auto seed = static_cast<uint32_t>(seedText.empty() ? 1 : std::stoul(seedText));

    // As zemorix's main() sets up, without the kept preferences (the user's are not touched).
    zemorix::desktop::PrepareProcess();
    QApplication application(argc, argv);
    zemorix::desktop::SetUpApplication(application);
    const int64_t applicationReady = NowNs();
    // A blinking caret would keep the screen from settling.
    QApplication::setCursorFlashTime(0);
    FrameWatch watch(application);
    std::atomic<int64_t> lastWritten{0};
    watch.onShown = [&lastWritten, &watch](QWidget& widget) {
        if (auto* page = qobject_cast<WebPageView*>(&widget)) {
            QObject::connect(page, &WebPageView::PageWritten, [&lastWritten, &watch] {
                lastWritten = NowNs();
                if (watch.Tracing()) {
                    watch.Note(lastWritten, QStringLiteral("page written"));
                }
            });
        }
    };

    DesktopSession session(folder);
    if (zemorix::desktop::ComposedInSoftware()) {  // as zemorix's main()
        WebPageView::WaitWithTheEngineForTheFirstFrame();
    }
    Results results;
    int64_t modelLoaded = 0;
    int64_t shown = 0;
    std::thread driverThread;
    int failures = 0;
    std::unique_ptr<zemorix::bench::EntryFloor> entryFloor;
    std::unique_ptr<zemorix::bench::PageFloor> pageFloor;
    std::vector<zemorix::bench::MixedStep> steps;
    zemorix::bench::StartupWatch startup(watch, [&](int64_t at) {
        if (startUp) {
            std::printf("start-up %.1f ms\nwindow %d %d\n",
                        zemorix::bench::MillisecondsSinceLaunch(at), session.View().width(),
                        session.View().height());
            std::printf("start-up phases: application %.1f, model loaded %.1f, shown %.1f ms\n",
                        zemorix::bench::MillisecondsSinceLaunch(applicationReady),
                        zemorix::bench::MillisecondsSinceLaunch(modelLoaded),
                        zemorix::bench::MillisecondsSinceLaunch(shown));
            // The window's first frame: its entry drawn and taking typing, the page maybe not.
            std::printf("first frame %.1f ms\n",
                        zemorix::bench::MillisecondsSinceLaunch(watch.firstWindowFrame));
            std::fflush(stdout);
            QTimer::singleShot(2000, [&folder] {
                zemorix::bench::PrintMemory(zemorix::bench::MemoryOfTree(folder + "/DB"),
                                            "at start");
                QCoreApplication::quit();
            });
            return;
        }
        if (mixed > 0) {
            // The floors beside the main window, and the steps drawn from its databases.
            QStringList names;
            zemorix::store::Recordset& rs = session.Form().Query().Run(
                session.Form().Databases().DrugConnection, "select name from q_medicine");
            for (; !rs.EndOfSet(); rs.MoveNext()) {
                names.push_back(QString::fromStdString(rs.Field(0)));
            }
            rs.Close();
            entryFloor = std::make_unique<zemorix::bench::EntryFloor>(names);
            pageFloor = std::make_unique<zemorix::bench::PageFloor>(
                [&lastWritten] { lastWritten = NowNs(); });
            const QRect place = session.View().frameGeometry();
            entryFloor->move(place.topLeft() + QPoint(40, 40));
            pageFloor->move(place.topLeft() + QPoint(80, 80));
            entryFloor->show();
            pageFloor->show();
            session.View().raise();
            session.View().activateWindow();
            steps = zemorix::bench::PlanMixedRun(session.Form(), seed, mixed);
        }
        driverThread = std::thread([&] {
            try {
                Driver driver(session, watch, lastWritten);
                if (mixed > 0) {
                    driver.RunMixed(steps, results, *entryFloor, *pageFloor);
                } else {
                    driver.Run(rounds, results);
                }
                failures = driver.Failures();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "window benchmark: %s\n", error.what());
                failures = 1;
            }
            // The memory is read as the user finds it after a pause: the program gives back
            // what it freed once it has been idle a moment.
            std::this_thread::sleep_for(std::chrono::seconds(1));
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        });
    });
    if (!session.Start([](const std::string& message) {
            std::fprintf(stderr, "start-up failed: %s\n", message.c_str());
        })) {
        return 1;
    }
    modelLoaded = NowNs();
    session.Show();
    shown = NowNs();
    QApplication::exec();
    if (!startUp) {
        if (driverThread.joinable()) {
            driverThread.join();
        }
        results.Print(stdout);
        if (mixed > 0) {
            auto floor = [](const std::string& action) { return action.rfind("floor:", 0) == 0; };
            auto keystroke = [](const std::string& action) {
                return action.rfind("keystroke", 0) == 0;
            };
            auto opening = [](const std::string& action) {
                return action.rfind("open the compatibility", 0) == 0 ||
                       action.rfind("open the special", 0) == 0;
            };
            results.PrintPooled(stdout, "keystrokes", keystroke);
            results.PrintPooled(stdout, "opening a secondary window", opening);
            results.PrintPooled(stdout, "actions that change a page", [&](const std::string& a) {
                return !floor(a) && !keystroke(a) && !opening(a);
            });
            results.PrintPooled(stdout, "all the program's actions",
                                [&](const std::string& a) { return !floor(a); });
        }
        if (!json.empty()) {
            results.WriteJson(json);
        }
        if (mixed == 0) {
            zemorix::bench::PrintMemory(zemorix::bench::MemoryOfTree(folder + "/DB"),
                                        "after every module and both windows");
            PrintHeap(session.Form().Databases());
        }
    }
    return failures == 0 ? 0 : 1;
}
