#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <string>

#include "store/fulltext_index.h"

namespace zemorix::fulltext {

// Where the full-text index of a data folder is, whether it still matches the data, and its
// rebuilding. The index beside the databases is used while it matches them; else one that the
// program built in the user's cache folder; else none, and the user may have one built there.
// Checking reads every indexed text (seconds at a real reference's size) and building takes
// minutes, so both run on a thread of their own while the program works on; Poll() takes their
// outcome on the program's thread.
class IndexKeeper {
  public:
    enum class State { Unchecked, Checking, Ready, Stale, Missing, Rebuilding, Failed };

    IndexKeeper() = default;
    ~IndexKeeper();
    IndexKeeper(const IndexKeeper&) = delete;
    IndexKeeper& operator=(const IndexKeeper&) = delete;

    // Starts the check for `dataFolder`, unless it is checked or being checked already.
    void Check(const std::string& dataFolder);
    // Builds the index into the user's cache folder, unless it is being built.
    void Rebuild();
    // Takes the outcome of a finished check or build; whether work is still running.
    bool Poll();
    // Waits for the running work and takes its outcome.
    void Await();

    State state() const { return state_; }
    store::FullTextIndex* Index() { return index_.get(); }
    // The build's progress, 0 to 100.
    int Percent() const;
    // Why the last build failed.
    const std::string& Failure() const { return failure_; }

    // The index file the program builds for `dataFolder` in the user's cache folder
    // ($XDG_CACHE_HOME/zemorix, else ~/.cache/zemorix).
    static std::string CachedIndexPath(const std::string& dataFolder);

  private:
    struct Outcome {
        std::unique_ptr<store::FullTextIndex> index;
        bool anyFile = false;
        std::string failure;
    };
    void Take(Outcome outcome, bool built);

    std::string dataFolder_;
    State state_ = State::Unchecked;
    std::unique_ptr<store::FullTextIndex> index_;
    std::future<Outcome> work_;
    bool building_ = false;
    std::string failure_;
    std::shared_ptr<std::atomic<std::int64_t>> done_ =
        std::make_shared<std::atomic<std::int64_t>>(0);
    std::shared_ptr<std::atomic<std::int64_t>> all_ =
        std::make_shared<std::atomic<std::int64_t>>(0);
};

}  // namespace zemorix::fulltext
