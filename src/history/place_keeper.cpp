#include "history/place_keeper.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace zemorix::history {

FilePlaceKeeper::FilePlaceKeeper(std::string path) : path_(std::move(path)) {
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
    // Written whole to a file beside it, then put in its place: a run that ends half way
    // leaves the old file, never half of one.
    const std::string written = path_ + ".new";
    {
        std::ofstream file(written, std::ios::trunc);
        for (const std::string& name : names_) {
            file << '[' << name << "]\n";
            for (const std::string& line : lists_.Read(name)) {
                file << line << '\n';
            }
        }
        if (!file.flush()) {
            std::remove(written.c_str());
            return;
        }
    }
    std::rename(written.c_str(), path_.c_str());
}

}  // namespace zemorix::history
