#pragma once

#include <map>
#include <string>

#include "sampledb/database_writer.h"

namespace zemorix::sampledb {

// Builds DB/ktrx02.dat, ktrx03.dat and ktrx04.dat in outputFolder from the source folder
// (one sub-folder per database, one file per table). A table without a source file is
// created empty. Returns the row count of every table, keyed "ktrx02.d_disease".
// Throws std::runtime_error naming the file for any fault in the source.
std::map<std::string, int> BuildDatabases(const std::string& sourceFolder,
                                          const std::string& outputFolder,
                                          const WriteOptions& options = {});

}  // namespace zemorix::sampledb
