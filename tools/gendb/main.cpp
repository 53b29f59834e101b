// zemorix-gendb [--scale N] [--seed S] [--no-indexes] [--no-fulltext] OUTPUT_DIR
// Writes the three databases of a generated reference, N times the sample's size (default 10),
// the same for the same seed (default 1): the data that the benchmarks measure on, with the
// full-text index beside them unless --no-fulltext.
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

#include "gendb/reference_generator.h"

namespace {

int Usage() {
    std::cerr << "usage: zemorix-gendb [--scale N] [--seed S] [--no-indexes] [--no-fulltext] "
                 "OUTPUT_DIR\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int scale = 10;
    std::uint64_t seed = 1;
    zemorix::sampledb::WriteOptions options;
    std::string output;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--scale" && i + 1 < argc) {
                scale = std::stoi(argv[++i]);
            } else if (arg == "--seed" && i + 1 < argc) {
                seed = std::stoull(argv[++i]);
            } else if (arg == "--no-indexes") {
                options.indexes = false;
            } else if (arg == "--no-fulltext") {
                options.fullText = false;
            } else if (output.empty() && arg.rfind("--", 0) != 0) {
                output = arg;
            } else {
                return Usage();
            }
        }
    } catch (const std::exception&) {
        return Usage();
    }
    if (output.empty() || scale < 1) {
        return Usage();
    }
    try {
        const auto counts = zemorix::gendb::GenerateDatabases(scale, seed, output, options);
        for (const auto& [table, rows] : counts) {
            std::cout << table << " " << rows << "\n";
        }
    } catch (const std::exception& error) {
        std::cerr << "zemorix-gendb: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
