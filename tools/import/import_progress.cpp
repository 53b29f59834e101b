/*
 * Formats and writes import progress, either as one terminal line that is written over again or as
 * lines a program can read. ImportProgress keeps a ProgressState: the constructor sets the totals,
 * StartTable moves to the next table and draws at once, and Draw redraws at most every 200 ms
 * unless forced. Phase writes phase names only for machine output. Finish either draws a final
 * complete line or clears the terminal line. Both formats share SecondsLeft, which projects the
 * pace so far.
 */
#include "import/import_progress.h"

#include <cstdio>
#include <optional>

namespace zemorix::import {
namespace {

std::string Minutes(double seconds) {
    // Rounded to whole seconds: 125.6 gives 126, shown as "2:06".
    const auto whole = static_cast<long long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

}  // namespace

namespace {

// Seconds left at the pace so far; nothing too early, as a guess then only misleads.
std::optional<double> SecondsLeft(const ProgressState& state,
                                  std::chrono::duration<double> elapsed) {
    // With no rows known the fraction is 0, so there is no estimate.
    const double fraction = state.rowCount == 0 ? 0.0
                                                : static_cast<double>(state.rowsDone) /
                                                      static_cast<double>(state.rowCount);
    if (fraction >= 1.0) {
        return 0.0;
    }
    if (fraction >= 0.01 && elapsed.count() >= 1.0) {
        // 10 s elapsed at 25% done gives 10 × 0.75 / 0.25 = 30 s left.
        return elapsed.count() * (1.0 - fraction) / fraction;
    }
    return std::nullopt;
}

}  // namespace

std::string MachineProgressLine(const ProgressState& state, std::chrono::duration<double> elapsed) {
    const std::optional<double> left = SecondsLeft(state, elapsed);
    // The fields are separated by blanks and -1 means no estimate; the table name comes last,
    // after a tab: "progress 2 5 300 1200 30 a.mdb\tDrugs".
    return "progress " + std::to_string(state.tableNumber) + " " +
           std::to_string(state.tableCount) + " " + std::to_string(state.rowsDone) + " " +
           std::to_string(state.rowCount) + " " +
           std::to_string(left ? static_cast<long long>(*left + 0.5) : -1) + " " + state.file +
           "\t" + state.table;
}

std::string ProgressLine(const ProgressState& state, std::chrono::duration<double> elapsed) {
    const double fraction = state.rowCount == 0 ? 0.0
                                                : static_cast<double>(state.rowsDone) /
                                                      static_cast<double>(state.rowCount);
    const std::optional<double> left = SecondsLeft(state, elapsed);
    const std::string estimate = left ? Minutes(*left) : "--:--";
    // The percentage is truncated and capped at 100 when more rows are done than counted.
    const int percent = static_cast<int>(fraction * 100.0 > 100.0 ? 100.0 : fraction * 100.0);
    return state.file + " " + state.table + "  表 tables " + std::to_string(state.tableNumber) +
           "/" + std::to_string(state.tableCount) + "  行 rows " + std::to_string(state.rowsDone) +
           "/" + std::to_string(state.rowCount) + "  " + std::to_string(percent) + "%  剩余 left " +
           estimate;
}

ImportProgress::ImportProgress(std::ostream* out, int tableCount, std::uint64_t rowCount,
                               bool machine)
    : out_(out), machine_(machine) {
    state_.tableCount = tableCount;
    state_.rowCount = rowCount;
}

void ImportProgress::StartTable(const std::string& file, const std::string& table) {
    state_.file = file;
    state_.table = table;
    ++state_.tableNumber;
    Draw(true);
}

void ImportProgress::Draw(bool force) {
    if (out_ == nullptr) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // Unforced draws within 200 ms of the last one are skipped.
    if (!force && now - lastDraw_ < std::chrono::milliseconds(200)) {
        return;
    }
    lastDraw_ = now;
    if (machine_) {
        *out_ << MachineProgressLine(state_, now - start_) << std::endl;
        return;
    }
    const std::string line = ProgressLine(state_, now - start_);
    // Blanks over the rest of a longer previous line.
    const size_t width = line.size();
    *out_ << '\r' << line << std::string(lastWidth_ > width ? lastWidth_ - width : 0, ' ')
          << std::flush;
    lastWidth_ = width;
}

void ImportProgress::Phase(const std::string& name) {
    if (out_ != nullptr && machine_) {
        *out_ << "phase " << name << std::endl;
    }
}

void ImportProgress::Finish() {
    // Machine output ends with a forced line showing every row done, which gives 0 seconds left;
    // it is drawn only if a table was started.
    if (out_ != nullptr && machine_ && state_.tableNumber > 0) {
        state_.rowsDone = state_.rowCount;
        Draw(true);
        return;
    }
    // The terminal line is blanked and the cursor returned to its start.
    if (out_ != nullptr && lastWidth_ > 0) {
        *out_ << '\r' << std::string(lastWidth_, ' ') << '\r' << std::flush;
        lastWidth_ = 0;
    }
}

}  // namespace zemorix::import
