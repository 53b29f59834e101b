#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zemorix::sampledb {

// One record of a source file: column -> value. A column the record does not name is NULL.
using SourceRecord = std::map<std::string, std::string>;

struct SourceTable {
    std::string file;
    std::vector<SourceRecord> records;
};

// Reads a source file in the format of data/sample/FORMAT.md. Throws std::runtime_error
// naming the file and line for a malformed line.
SourceTable ReadSourceFile(const std::string& path);

}  // namespace zemorix::sampledb
