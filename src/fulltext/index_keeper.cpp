/*
 * IndexKeeper runs one background task at a time, either checking or building the full-text index,
 * held as a future in work_. Poll, which never blocks, or Await, which waits, hands the finished
 * Outcome to Take, which sets index_, failure_ and state_. Check looks for a current index beside
 * the data first, then in a per-user cache file. Rebuild writes that cache file and reports
 * progress through shared counters, which Percent reads. Check waits for a running task before
 * starting its own; Rebuild does nothing while Checking or Rebuilding.
 */
#include "fulltext/index_keeper.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace zemorix::fulltext {
namespace {

namespace fs = std::filesystem;

// The index at `path` when it matches the data, opened.
std::unique_ptr<store::FullTextIndex> CurrentIndex(const std::string& path,
                                                   const std::string& dataFolder) {
    // An index that fails to open is treated like a stale one: no index, with the file still
    // counted by the caller.
    if (!fs::exists(path) || !store::FullTextIndexCurrent(path, dataFolder)) {
        return nullptr;
    }
    try {
        return std::make_unique<store::FullTextIndex>(path, dataFolder);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

IndexKeeper::~IndexKeeper() {
    // A build left running ends with the program: its file is written under another name and
    // only renamed once complete, so nothing half-built remains for the next run to trust.
    if (work_.valid()) {
        work_.wait();
    }
}

std::string IndexKeeper::CachedIndexPath(const std::string& dataFolder) {
    std::string folder;
    // Cache folder by precedence: XDG_CACHE_HOME if it is an absolute path, then HOME/.cache, then
    // the system temp folder.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache == '/') {
        folder = std::string(cache) + "/zemorix";
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        folder = std::string(home) + "/.cache/zemorix";
    } else {
        folder = fs::temp_directory_path().string() + "/zemorix";
    }
    // One index for each data folder the user has read.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // Each byte of the normalized absolute path is xored in and multiplied (FNV-1a), so different
    // spellings of the same folder share one file.
    for (const char c : fs::absolute(dataFolder).lexically_normal().string()) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    // "fulltext-" plus 16 hex digits plus ".dat" is 29 characters, which fits the 40-byte buffer
    // with its terminator.
    char name[40];
    std::snprintf(name, sizeof name, "fulltext-%016llx.dat", static_cast<unsigned long long>(hash));
    return folder + "/" + name;
}

void IndexKeeper::Check(const std::string& dataFolder) {
    // Same folder already checked or being checked: nothing to do. A new folder, or the Unchecked
    // state, starts a fresh check.
    if (dataFolder == dataFolder_ && state_ != State::Unchecked) {
        return;
    }
    // The running task's outcome is taken first; the state set below then replaces it.
    if (work_.valid()) {
        Await();
    }
    dataFolder_ = dataFolder;
    index_.reset();
    state_ = State::Checking;
    // The task captures only its own copy of the folder, so it touches no member while it runs.
    work_ = std::async(std::launch::async, [dataFolder] {
        Outcome outcome;
        const std::string beside = dataFolder + "/" + store::kFullTextFile;
        const std::string cached = CachedIndexPath(dataFolder);
        // Records whether any index file exists, which Take uses to tell Stale from Missing.
        outcome.anyFile = fs::exists(beside) || fs::exists(cached);
        outcome.index = CurrentIndex(beside, dataFolder);
        if (!outcome.index) {
            outcome.index = CurrentIndex(cached, dataFolder);
        }
        return outcome;
    });
}

void IndexKeeper::Rebuild() {
    // An empty folder means Check has never run, so there is nothing to build for.
    if (state_ == State::Rebuilding || state_ == State::Checking || dataFolder_.empty()) {
        return;
    }
    index_.reset();
    failure_.clear();
    state_ = State::Rebuilding;
    building_ = true;
    // Counters are reset so Percent reads 0 until the writer first reports.
    done_->store(0);
    all_->store(0);
    work_ = std::async(std::launch::async, [dataFolder = dataFolder_, done = done_, all = all_] {
        Outcome outcome;
        outcome.anyFile = true;
        try {
            const std::string path = CachedIndexPath(dataFolder);
            fs::create_directories(fs::path(path).parent_path());
            store::WriteFullTextIndex(dataFolder, path,
                                      [&done, &all](std::int64_t d, std::int64_t a) {
                                          all->store(a);
                                          done->store(d);
                                      });
            outcome.index = std::make_unique<store::FullTextIndex>(path, dataFolder);
        } catch (const std::exception& error) {
            outcome.failure = error.what();
        }
        return outcome;
    });
}

bool IndexKeeper::Poll() {
    if (!work_.valid()) {
        return false;
    }
    // A zero timeout makes this a test that never blocks.
    if (work_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return true;
    }
    // building_ tells Take whether a missing index means a failed build or only a failed check.
    Take(work_.get(), building_);
    return false;
}

void IndexKeeper::Await() {
    if (work_.valid()) {
        Take(work_.get(), building_);
    }
}

void IndexKeeper::Take(Outcome outcome, bool built) {
    building_ = false;
    index_ = std::move(outcome.index);
    failure_ = std::move(outcome.failure);
    if (index_) {
        state_ = State::Ready;
    } else if (built) {
        // No index after a build is Failed. After a check, it is Stale when some file existed and
        // Missing when none did.
        state_ = State::Failed;
    } else {
        state_ = outcome.anyFile ? State::Stale : State::Missing;
    }
}

int IndexKeeper::Percent() const {
    const std::int64_t all = all_->load();
    // Example: 250 of 1000 gives 25. Integer division makes 999 of 1000 give 99, and a total of 0
    // before the first report gives 0.
    return all <= 0 ? 0 : static_cast<int>(done_->load() * 100 / all);
}

}  // namespace zemorix::fulltext
