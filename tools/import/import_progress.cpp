#include "import/import_progress.h"

#include <cstdio>

namespace zemorix::import {
namespace {

std::string Minutes(double seconds) {
    const auto whole = static_cast<long long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

}  // namespace

std::string ProgressLine(const ProgressState& state, std::chrono::duration<double> elapsed) {
    const double fraction = state.rowCount == 0 ? 0.0
                                                : static_cast<double>(state.rowsDone) /
                                                      static_cast<double>(state.rowCount);
    std::string estimate = "--:--";
    // Too early a guess only misleads.
    if (fraction >= 0.01 && elapsed.count() >= 1.0 && fraction < 1.0) {
        estimate = Minutes(elapsed.count() * (1.0 - fraction) / fraction);
    } else if (fraction >= 1.0) {
        estimate = "0:00";
    }
    const int percent = static_cast<int>(fraction * 100.0 > 100.0 ? 100.0 : fraction * 100.0);
    return state.file + " " + state.table + "  表 tables " + std::to_string(state.tableNumber) +
           "/" + std::to_string(state.tableCount) + "  行 rows " + std::to_string(state.rowsDone) +
           "/" + std::to_string(state.rowCount) + "  " + std::to_string(percent) + "%  剩余 left " +
           estimate;
}

ImportProgress::ImportProgress(std::ostream* out, int tableCount, std::uint64_t rowCount)
    : out_(out) {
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
    if (!force && now - lastDraw_ < std::chrono::milliseconds(200)) {
        return;
    }
    lastDraw_ = now;
    const std::string line = ProgressLine(state_, now - start_);
    // Blanks over the rest of a longer previous line.
    const size_t width = line.size();
    *out_ << '\r' << line << std::string(lastWidth_ > width ? lastWidth_ - width : 0, ' ')
          << std::flush;
    lastWidth_ = width;
}

void ImportProgress::Finish() {
    if (out_ != nullptr && lastWidth_ > 0) {
        *out_ << '\r' << std::string(lastWidth_, ' ') << '\r' << std::flush;
        lastWidth_ = 0;
    }
}

}  // namespace zemorix::import
