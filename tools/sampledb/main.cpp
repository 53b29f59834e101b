// zemorix-sampledb [--no-indexes] SOURCE_DIR OUTPUT_DIR
// Builds the three databases from the plain-text sample source (data/sample/FORMAT.md).
// --no-indexes leaves out the look-up indexes, to check that they change no result.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "sampledb/database_builder.h"

int main(int argc, char** argv) {
    zemorix::sampledb::WriteOptions options;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-indexes") {
            options.indexes = false;
        } else {
            folders.push_back(arg);
        }
    }
    if (folders.size() != 2) {
        std::cerr << "usage: zemorix-sampledb [--no-indexes] SOURCE_DIR OUTPUT_DIR\n";
        return 2;
    }
    try {
        const auto counts = zemorix::sampledb::BuildDatabases(folders[0], folders[1], options);
        for (const auto& [table, rows] : counts) {
            std::cout << table << " " << rows << "\n";
        }
    } catch (const std::exception& error) {
        std::cerr << "zemorix-sampledb: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
