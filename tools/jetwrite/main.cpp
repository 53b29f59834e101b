// zemorix-jetwrite DB_DIR OUT_DIR
//   Writes the program's tables of the databases ktrx02.dat, ktrx03.dat and ktrx04.dat in
//   DB_DIR as original-format (Jet 4) files of the same names in OUT_DIR, with the encoded
//   columns as they are stored: files for the importer's tests and the package check.
#include <sqlite3.h>

#include <filesystem>
#include <iostream>
#include <limits>

#include "jetwrite/jet_writer.h"
#include "sampledb/table_schema.h"
#include "store/sqlite_handles.h"

namespace {

using zemorix::jetwrite::JetCell;
using zemorix::jetwrite::JetTableSpec;

// Reads every row of one table and picks each column's Jet type. A column becomes a Long Integer
// only if the schema calls it INTEGER and every non-null value in it is an SQLite integer within
// int32 range. Any other column, including one the schema does not name, becomes Memo text.
JetTableSpec ReadTable(sqlite3* db, const zemorix::sampledb::TableSchema& schema) {
    JetTableSpec table;
    table.name = schema.name;
    sqlite3_stmt* raw = nullptr;
    const std::string sql = "select * from \"" + schema.name + "\"";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
    zemorix::store::StatementHandle statement(raw);
    const int count = sqlite3_column_count(raw);
    std::vector<bool> number(static_cast<size_t>(count), true);
    for (int i = 0; i < count; ++i) {
        const auto* column = schema.Find(sqlite3_column_name(raw, i));
        number[static_cast<size_t>(i)] = column != nullptr && column->type == "INTEGER";
    }
    // Rows are kept as text until all of them are read, because a column's type is known only
    // then: a value of 3000000000 in the last row turns the whole column into text.
    std::vector<std::vector<std::optional<std::string>>> texts;
    while (sqlite3_step(raw) == SQLITE_ROW) {
        std::vector<std::optional<std::string>> row;
        for (int i = 0; i < count; ++i) {
            if (sqlite3_column_type(raw, i) == SQLITE_NULL) {
                row.emplace_back();
                continue;
            }
            // Each non-null value is also kept in its text form, so it can still be written as a
            // Memo if a later value makes its column non-numeric.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, i));
            row.emplace_back(text != nullptr ? text : "");
            if (sqlite3_column_type(raw, i) != SQLITE_INTEGER ||
                sqlite3_column_int64(raw, i) > std::numeric_limits<std::int32_t>::max() ||
                sqlite3_column_int64(raw, i) < std::numeric_limits<std::int32_t>::min()) {
                number[static_cast<size_t>(i)] = false;
            }
        }
        texts.push_back(std::move(row));
    }
    for (int i = 0; i < count; ++i) {
        table.columns.push_back({sqlite3_column_name(raw, i), number[static_cast<size_t>(i)]});
    }
    for (const auto& row : texts) {
        std::vector<JetCell> cells;
        for (size_t i = 0; i < row.size(); ++i) {
            if (!row[i]) {
                cells.emplace_back();
            } else if (number[i]) {
                // This is reached only for columns whose every value passed the int32 range check,
                // so stol parses SQLite's decimal text of a value that fits.
                cells.emplace_back(static_cast<std::int32_t>(std::stol(*row[i])));
            } else {
                cells.emplace_back(*row[i]);
            }
        }
        table.rows.push_back(std::move(cells));
    }
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zemorix-jetwrite DB_DIR OUT_DIR\n";
        return 2;
    }
    const std::filesystem::path from = argv[1];
    const std::filesystem::path to = argv[2];
    try {
        std::filesystem::create_directories(to);
        // The three databases are converted in this fixed order, each into a file of the same name
        // in OUT_DIR.
        for (const char* database : {"ktrx02", "ktrx03", "ktrx04"}) {
            const std::string file = std::string(database) + ".dat";
            sqlite3* raw = nullptr;
            sqlite3_open_v2((from / file).c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
            zemorix::store::SqliteHandle db(raw);
            std::vector<JetTableSpec> tables;
            // The meta table is never written. With a null column name, the metadata call only
            // asks whether the table exists.
            for (const auto* schema : zemorix::sampledb::TablesOf(database)) {
                // A table dropped from the databases is left out (a test's incomplete set).
                if (schema->name != "meta" &&
                    sqlite3_table_column_metadata(raw, "main", schema->name.c_str(), nullptr,
                                                  nullptr, nullptr, nullptr, nullptr,
                                                  nullptr) == SQLITE_OK) {
                    tables.push_back(ReadTable(raw, *schema));
                }
            }
            // Each file holds only the tables found, in the order TablesOf lists them.
            zemorix::jetwrite::WriteJet4File((to / file).string(), tables);
        }
    } catch (const std::exception& error) {
        std::cerr << "zemorix-jetwrite: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
