// zemorix-sampledb SOURCE_DIR OUTPUT_DIR
// Builds the three databases from the plain-text sample source (data/sample/FORMAT.md).
#include <exception>
#include <iostream>

#include "sampledb/database_builder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zemorix-sampledb SOURCE_DIR OUTPUT_DIR\n";
        return 2;
    }
    try {
        const auto counts = zemorix::sampledb::BuildDatabases(argv[1], argv[2]);
        for (const auto& [table, rows] : counts) {
            std::cout << table << " " << rows << "\n";
        }
    } catch (const std::exception& error) {
        std::cerr << "zemorix-sampledb: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
