#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zemorix::testing {

// A table as mdb-export prints it.
struct ExportedTable {
    std::vector<std::string> columns;
    // nullopt: an unquoted empty field, which is how mdb-export prints NULL.
    std::vector<std::vector<std::optional<std::string>>> rows;
};

// The standard output of a program run without a shell, so that names with blanks and
// non-ASCII letters pass as they are. Throws std::runtime_error when it does not exit with 0.
std::string RunProgram(const std::vector<std::string>& argv);

// The user tables of a Jet file, as mdb-tables lists them.
std::vector<std::string> MdbTables(const std::string& file);

// One table as mdb-export prints it: dates as "YYYY-MM-DD HH:MM:SS", binary data as hex.
ExportedTable MdbExport(const std::string& file, const std::string& table);

}  // namespace zemorix::testing
