#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zemorix::history {

// Where the lists the user keeps (recent pages, favourites) live between runs: the desktop
// program keeps them in the user's settings, the script driver in memory or in a file it is
// given. Each list is a few lines of text under its name.
class PlaceKeeper {
  public:
    virtual ~PlaceKeeper() = default;
    virtual std::vector<std::string> Read(const std::string& list) const = 0;
    virtual void Write(const std::string& list, const std::vector<std::string>& lines) = 0;

    // What an update kept: the list as it stands now, or why it could not be kept (in the
    // user's words, naming the file; empty when it was kept).
    struct Kept {
        std::vector<std::string> lines;
        std::string error;
    };
    using Change = std::function<std::vector<std::string>(const std::vector<std::string>& now)>;
    // Applies `change` to the list as it is kept now (another instance of the program may have
    // changed it since it was read) and keeps the result, the whole step under a lock where
    // the keeper has one.
    virtual Kept Update(const std::string& list, const Change& change) {
        Kept kept{change(Read(list)), {}};
        Write(list, kept.lines);
        return kept;
    }
};

// Keeps the lists for the life of the program only.
class MemoryPlaceKeeper : public PlaceKeeper {
  public:
    std::vector<std::string> Read(const std::string& list) const override {
        const auto found = lists_.find(list);
        return found == lists_.end() ? std::vector<std::string>() : found->second;
    }
    void Write(const std::string& list, const std::vector<std::string>& lines) override {
        lists_[list] = lines;
    }

  private:
    std::map<std::string, std::vector<std::string>> lists_;
};

// Keeps the lists in a text file: a line "[NAME]" opens a list, each line under it is one of
// its lines. A file that cannot be read is an empty one; a failed write leaves the lists kept
// in memory, and the next write tries again. Updates hold a lock on the file beside it
// ("PATH.lock") and read the file again first, so that two programs on one file add up.
class FilePlaceKeeper : public PlaceKeeper {
  public:
    explicit FilePlaceKeeper(std::string path);
    std::vector<std::string> Read(const std::string& list) const override;
    void Write(const std::string& list, const std::vector<std::string>& lines) override;
    Kept Update(const std::string& list, const Change& change) override;

  private:
    // The lists as the file holds them now.
    void Load();
    // Writes every list to a file beside it, then puts it in its place; the cause of a failure
    // in the user's words, or "".
    std::string Save();

    std::string path_;
    MemoryPlaceKeeper lists_;
    std::vector<std::string> names_;
};

}  // namespace zemorix::history
