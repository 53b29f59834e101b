#pragma once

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
// in memory, and the next write tries again.
class FilePlaceKeeper : public PlaceKeeper {
  public:
    explicit FilePlaceKeeper(std::string path);
    std::vector<std::string> Read(const std::string& list) const override;
    void Write(const std::string& list, const std::vector<std::string>& lines) override;

  private:
    std::string path_;
    MemoryPlaceKeeper lists_;
    std::vector<std::string> names_;
};

}  // namespace zemorix::history
