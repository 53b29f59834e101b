#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace zemorix::import {

// Added to a target's name while it is written; renamed away when it is complete.
inline constexpr const char* kPendingSuffix = ".importing";

struct ImportedTable {
    std::string file;  // the source file's name
    std::string table;
    std::uint64_t rows = 0;
};

struct ImportSummary {
    std::vector<ImportedTable> tables;
    // Things the user should know that do not stop the import (a table the program reads
    // that the source lacks, an index that could not be made).
    std::vector<std::string> warnings;
    std::uint64_t rows = 0;
    std::uintmax_t sourceBytes = 0;
    double seconds = 0;
};

struct ImportOptions {
    bool force = false;                // replace targets that exist
    std::ostream* progress = nullptr;  // where the progress line goes; none when null
    // The progress as lines for a program to read (ImportProgress) rather than one redrawn line.
    bool machineProgress = false;
    // Open the three new databases as the program does before they take their final names,
    // and fail when it would refuse them. Off only to write a partial set (tests).
    bool checkAsTheProgram = true;
};

// Turns ktrx02.dat, ktrx03.dat and ktrx04.dat of sourceFolder into the program's databases of
// the same names in targetFolder: the same tables and columns in the same order, PINYIN on the
// columns the program orders by name, the indexes its queries use, and the meta table (the
// passwords of the connection strings, the decoder key given as 20 hex digits, a data version
// naming the source files and their dates). All three are written under temporary names and
// take their final names only when all three are complete and the program's store opens them.
// Throws ImportError.
ImportSummary ImportProgramDatabases(const std::string& sourceFolder,
                                     const std::string& targetFolder,
                                     const std::string& decoderKeyHex,
                                     const ImportOptions& options);

// Copies every table of any Jet 3, Jet 4 or ACE file into a new SQLite file, without the
// program's additions. Throws ImportError.
ImportSummary ImportJetFile(const std::string& sourceFile, const std::string& targetFile,
                            const ImportOptions& options);

}  // namespace zemorix::import
