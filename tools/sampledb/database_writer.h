#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sampledb/source_reader.h"
#include "sampledb/table_schema.h"
#include "store/field_decoder.h"

namespace zemorix::sampledb {

// Takes one record of the table being written (column -> plain value; a column the record does
// not name is NULL).
using RowSink = std::function<void(const SourceRecord&)>;
// Gives the rows of one table to `insert`, in table order.
using TableRows = std::function<void(const TableSchema& table, const RowSink& insert)>;

struct WriteOptions {
    // The look-up indexes of IndexStatements and the search's character pairs. Off only to
    // check that they change no result.
    bool indexes = true;
    // The full-text index beside the three files (store::kFullTextFile).
    bool fullText = true;
};

// Writes one database file (database "ktrx02", "ktrx03" or "ktrx04") at `target`: every table
// of the database with the rows that `rows` gives, encoded columns encoded with `key` and checked
// to decode back, then the indexes and the build's own meta rows. The file is built beside the
// target and renamed over it only once complete, so a failure never leaves a half-built file.
// Adds each table's row count to `counts` under "ktrx02.d_disease". Throws std::runtime_error.
void WriteDatabase(const std::string& target, std::string_view database,
                   const std::optional<store::DecoderKey>& key, const TableRows& rows,
                   const WriteOptions& options, std::map<std::string, int>& counts);

}  // namespace zemorix::sampledb
