/*
 * Parses a line-based source file into records, each a map from column to value. A "column: value"
 * line adds a field, a line starting with two spaces continues the last value, and "%" ends the
 * record. A blank line or a '#' comment breaks any continuation, and errors name the file and
 * line.
 */
#include "sampledb/source_reader.h"

#include <fstream>
#include <stdexcept>

namespace zemorix::sampledb {

SourceTable ReadSourceFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(path + ": cannot be read");
    }
    SourceTable table{path, {}};
    SourceRecord record;
    std::string* lastValue = nullptr;
    std::string line;
    int lineNumber = 0;
    // An empty record is dropped, so repeated or trailing "%" lines add nothing.
    auto finishRecord = [&] {
        if (!record.empty()) {
            table.records.push_back(std::move(record));
        }
        record.clear();
        lastValue = nullptr;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // Dropping the CR makes CRLF files parse the same as LF files.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind("  ", 0) == 0) {
            if (lastValue == nullptr) {
                throw std::runtime_error(path + ":" + std::to_string(lineNumber) +
                                         ": continuation line without a field");
            }
            *lastValue += "\r\n" + line.substr(2);
            continue;
        }
        if (line == "%") {
            finishRecord();
            continue;
        }
        if (line.empty() || line[0] == '#') {
            lastValue = nullptr;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) {
            throw std::runtime_error(path + ":" + std::to_string(lineNumber) +
                                     ": expected 'column: value'");
        }
        const std::string column = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        // Only one space after the colon is removed, so "a:  x" keeps " x".
        if (!value.empty() && value[0] == ' ') {
            value.erase(0, 1);
        }
        if (record.count(column) != 0) {
            throw std::runtime_error(path + ":" + std::to_string(lineNumber) + ": column " +
                                     column + " given twice in one record");
        }
        // This points at the value stored in the map; std::map keeps element addresses stable when
        // more fields are inserted.
        lastValue = &(record[column] = std::move(value));
    }
    finishRecord();
    return table;
}

}  // namespace zemorix::sampledb
