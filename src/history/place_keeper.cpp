#include "history/place_keeper.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace zemorix::history {
namespace {

// Holds an exclusive lock on a file for its lifetime; no lock when the file cannot be made
// (the update then goes on unlocked, and the write itself reports what is wrong).
class FileLock {
  public:
    explicit FileLock(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_;
};

}  // namespace

FilePlaceKeeper::FilePlaceKeeper(std::string path) : path_(std::move(path)) {
    Load();
}

void FilePlaceKeeper::Load() {
    lists_ = MemoryPlaceKeeper();
    names_.clear();
    std::ifstream file(path_);
    std::string line;
    std::string list;
    std::vector<std::string> lines;
    auto flush = [&] {
        if (!list.empty()) {
            lists_.Write(list, lines);
            names_.push_back(list);
        }
        lines.clear();
    };
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();  // a file saved with CR LF line ends
        }
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            flush();
            list = line.substr(1, line.size() - 2);
        } else if (!list.empty() && !line.empty()) {
            lines.push_back(line);
        }
    }
    flush();
}

std::vector<std::string> FilePlaceKeeper::Read(const std::string& list) const {
    return lists_.Read(list);
}

void FilePlaceKeeper::Write(const std::string& list, const std::vector<std::string>& lines) {
    lists_.Write(list, lines);
    if (std::find(names_.begin(), names_.end(), list) == names_.end()) {
        names_.push_back(list);
    }
    Save();
}

PlaceKeeper::Kept FilePlaceKeeper::Update(const std::string& list, const Change& change) {
    const FileLock lock(path_ + ".lock");
    // What another program wrote since; a file that cannot be read keeps what is known.
    if (std::ifstream(path_)) {
        Load();
    }
    Kept kept{change(lists_.Read(list)), {}};
    lists_.Write(list, kept.lines);
    if (std::find(names_.begin(), names_.end(), list) == names_.end()) {
        names_.push_back(list);
    }
    kept.error = Save();
    return kept;
}

std::string FilePlaceKeeper::Save() {
    // Written whole to a file beside it, then put in its place: a run that ends half way
    // leaves the old file, never half of one.
    const std::string written = path_ + ".new";
    {
        std::ofstream file(written, std::ios::trunc);
        const int openError = errno;
        for (const std::string& name : names_) {
            file << '[' << name << "]\n";
            for (const std::string& line : lists_.Read(name)) {
                file << line << '\n';
            }
        }
        if (!file.flush()) {
            const int error = file.is_open() ? errno : openError;
            std::remove(written.c_str());
            return "无法写入文件 " + path_ + "（" + std::strerror(error != 0 ? error : EIO) + "）";
        }
    }
    if (std::rename(written.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        std::remove(written.c_str());
        return "无法写入文件 " + path_ + "（" + std::strerror(error) + "）";
    }
    return {};
}

}  // namespace zemorix::history
