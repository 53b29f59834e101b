#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zemorix::sampledb {

struct ColumnSchema {
    std::string name;
    std::string type;      // "INTEGER" or "TEXT"
    bool encoded = false;  // stored in the field decoder's encoded form
    bool pinyin = false;   // declared COLLATE PINYIN (the columns sorted by name)
};

struct TableSchema {
    std::string database;  // "ktrx02", "ktrx03", "ktrx04"
    std::string name;
    std::vector<ColumnSchema> columns;  // in stored order: positional reads depend on it

    const ColumnSchema* Find(std::string_view column) const;
    std::string CreateStatement() const;
};

// Every table of the three databases, in stored column order.
const std::vector<TableSchema>& AllTables();
std::vector<const TableSchema*> TablesOf(std::string_view database);

// The CREATE INDEX statements of one database ("ktrx02", "ktrx03", "ktrx04"): an index for
// every look-up that the program's queries make, to be run once the rows are in. The `like`
// look-ups (prefixes and exact keys) need their column indexed in NOCASE, which is what lets
// the engine turn them into a range; `=` and the joins need the column's own collation.
std::vector<std::string> IndexStatements(std::string_view database);

struct MetaRow {
    std::string name;
    std::string value;
};
// The meta rows that every build adds to each database, beside password, decoder_key and
// data_version: the identity of the name comparison that the PINYIN indexes were built with.
std::vector<MetaRow> BuildMetaRows();

}  // namespace zemorix::sampledb
