#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace zemorix::import {

struct ProgressState {
    std::string file;
    std::string table;
    int tableNumber = 0;  // 1-based, over all files
    int tableCount = 0;
    std::uint64_t rowsDone = 0;
    std::uint64_t rowCount = 0;  // as the table definitions record them
};

// One line: where the import is, how far, and the time left at the pace so far.
std::string ProgressLine(const ProgressState& state, std::chrono::duration<double> elapsed);

// The same state as a line for a program to read:
// "progress TABLE TABLES ROWS ROWCOUNT SECONDS_LEFT FILE\tTABLE", SECONDS_LEFT -1 while unknown.
std::string MachineProgressLine(const ProgressState& state, std::chrono::duration<double> elapsed);

// Redraws the progress line on a terminal, a few times a second at most, and clears it when
// done or abandoned. Without an output stream it only keeps count. For a program (`machine`),
// writes a line of MachineProgressLine each time instead, and "phase NAME" at each later step.
class ImportProgress {
  public:
    ImportProgress(std::ostream* out, int tableCount, std::uint64_t rowCount, bool machine = false);
    ~ImportProgress() { Finish(); }
    ImportProgress(const ImportProgress&) = delete;
    ImportProgress& operator=(const ImportProgress&) = delete;

    void StartTable(const std::string& file, const std::string& table);
    void AddRow() {
        ++state_.rowsDone;
        if (out_ != nullptr && (state_.rowsDone & 0xff) == 0) {
            Draw(false);
        }
    }
    // Clears the line.
    void Finish();
    // A step after the copy ("check"): told to a program reading the progress.
    void Phase(const std::string& name);

  private:
    void Draw(bool force);

    std::ostream* out_;
    bool machine_;
    ProgressState state_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDraw_{};
    size_t lastWidth_ = 0;
};

}  // namespace zemorix::import
