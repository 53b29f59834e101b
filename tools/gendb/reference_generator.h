#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "sampledb/database_writer.h"

namespace zemorix::gendb {

// Writes ktrx02.dat, ktrx03.dat and ktrx04.dat into outputFolder: a reference of `scale` times
// the sample's size (scale 100: 9,900 diseases, 22,700 drugs, 22,000 package inserts) in the
// program's format, the same from the same seed. Names are made of words with known pinyin, the
// long texts have the lengths of a real reference, encoded columns are encoded as the sample
// builder encodes them, and meta.data_version says that the data is generated. Returns the row
// count of every table. Throws std::runtime_error.
std::map<std::string, int> GenerateDatabases(int scale, std::uint64_t seed,
                                             const std::string& outputFolder,
                                             const sampledb::WriteOptions& options = {});

}  // namespace zemorix::gendb
