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

}  // namespace zemorix::sampledb
