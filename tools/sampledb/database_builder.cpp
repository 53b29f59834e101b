/*
 * Builds the three sample databases in a fixed order, each from its own sub-folder of source text
 * files. Each table's records reach WriteDatabase through a callback that reads that table's file
 * only when the table is being written. Each database's meta file is read first for an optional
 * decoder_key. Keys found in several databases must match, and a database without one is written
 * with no key. Once all three files are in place, the full-text index is built from the output
 * folder if that option is on.
 */
#include "sampledb/database_builder.h"

#include <filesystem>
#include <stdexcept>

#include "sampledb/database_writer.h"
#include "sampledb/source_reader.h"
#include "sampledb/table_schema.h"
#include "store/field_decoder.h"
#include "store/fulltext_index.h"

namespace zemorix::sampledb {
namespace fs = std::filesystem;
using store::DecoderKey;

namespace {

// Only the first meta record named decoder_key counts, and a record that lacks either name or
// value is passed over.
std::optional<DecoderKey> KeyOf(const SourceTable& meta) {
    for (const SourceRecord& record : meta.records) {
        auto name = record.find("name");
        auto value = record.find("value");
        if (name != record.end() && value != record.end() && name->second == "decoder_key") {
            auto key = store::ParseDecoderKey(value->second);
            if (!key) {
                throw std::runtime_error(meta.file + ": decoder_key is not 20 hex digits");
            }
            return key;
        }
    }
    return std::nullopt;
}

// A missing file gives an empty table that still carries its path, so the table is created empty
// and messages still name the file.
SourceTable ReadOrEmpty(const fs::path& file) {
    return fs::exists(file) ? ReadSourceFile(file.string()) : SourceTable{file.string(), {}};
}

}  // namespace

std::map<std::string, int> BuildDatabases(const std::string& sourceFolder,
                                          const std::string& outputFolder,
                                          const WriteOptions& options) {
    std::map<std::string, int> counts;
    fs::create_directories(outputFolder);
    std::optional<DecoderKey> sharedKey;
    for (const char* database : {"ktrx02", "ktrx03", "ktrx04"}) {
        const fs::path sourceDir = fs::path(sourceFolder) / database;
        const SourceTable meta = ReadOrEmpty(sourceDir / "meta.txt");
        const std::optional<DecoderKey> key = KeyOf(meta);
        // The key is compared with the most recent earlier key seen; a database without a key
        // leaves that earlier key in place.
        if (key && sharedKey && *key != *sharedKey) {
            throw std::runtime_error(meta.file + ": decoder_key differs from ktrx02's");
        }
        if (key) {
            sharedKey = key;
        }
        const TableRows rows = [&](const TableSchema& table, const RowSink& insert) {
            const SourceTable source =
                table.name == "meta" ? meta : ReadOrEmpty(sourceDir / (table.name + ".txt"));
            try {
                for (const SourceRecord& record : source.records) {
                    insert(record);
                }
            } catch (const std::runtime_error& error) {
                throw std::runtime_error(source.file + ": " + error.what());
            }
        };
        WriteDatabase((fs::path(outputFolder) / (std::string(database) + ".dat")).string(),
                      database, key, rows, options, counts);
    }
    // This runs after all three files have been renamed into place, because the index reads the
    // output folder.
    if (options.fullText) {
        store::WriteFullTextIndex(outputFolder,
                                  (fs::path(outputFolder) / store::kFullTextFile).string());
    }
    return counts;
}

}  // namespace zemorix::sampledb
