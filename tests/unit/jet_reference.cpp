/*
 * Runs the mdb-tables and mdb-export command-line tools as child processes and turns their output
 * into values tests can compare. RunProgram forks, runs argv with standard output on a pipe,
 * collects all of it and throws unless the child exits with 0. MdbTables keeps the non-empty
 * output lines. MdbExport asks for fixed date and hex formats, parses the CSV with ParseCsv and
 * splits off the first row as the column names.
 */
#include "jet_reference.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace zemorix::testing {
namespace {

// Splits text into rows at line feeds and into fields at commas. A quoted field may hold both, and
// a doubled quote inside it is read as one quote. An unquoted empty field stays nullopt. Example:
// a,,"x""y" gives a, nullopt and x"y.
std::vector<std::vector<std::optional<std::string>>> ParseCsv(const std::string& csv) {
    std::vector<std::vector<std::optional<std::string>>> rows;
    size_t i = 0;
    while (i < csv.size()) {
        std::vector<std::optional<std::string>> row;
        while (true) {
            std::optional<std::string> field;
            if (csv[i] == '"') {
                std::string value;
                ++i;
                while (i < csv.size()) {
                    if (csv[i] == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                        value += '"';
                        i += 2;
                    } else if (csv[i] == '"') {
                        ++i;
                        break;
                    } else {
                        value += csv[i++];
                    }
                }
                field = value;
            } else {
                const size_t end = csv.find_first_of(",\n", i);
                const size_t stop = end == std::string::npos ? csv.size() : end;
                if (stop > i) {
                    field = csv.substr(i, stop - i);
                }
                i = stop;
            }
            row.push_back(field);
            if (i < csv.size() && csv[i] == ',') {
                ++i;
                continue;
            }
            // When the text lacks a final line feed, this steps past the end, which also ends the
            // outer loop.
            ++i;  // the row's line feed
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

std::string RunProgram(const std::vector<std::string>& argv) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::unsetenv("MDBICONV");  // UTF-8, as the importer writes
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[65536];
    ssize_t got = 0;
    // All output is read before waitpid, so a child that writes more than the pipe holds does not
    // block forever.
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A failed execvp exits with 127, so a missing tool also throws here.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(argv[0] + " failed on " + argv.back());
    }
    return output;
}

std::vector<std::string> MdbTables(const std::string& file) {
    std::istringstream lines(RunProgram({"mdb-tables", "-1", file}));
    std::vector<std::string> tables;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            tables.push_back(line);
        }
    }
    return tables;
}

ExportedTable MdbExport(const std::string& file, const std::string& table) {
    const std::string format = "%Y-%m-%d %H:%M:%S";
    auto rows =
        ParseCsv(RunProgram({"mdb-export", "-D", format, "-T", format, "-b", "hex", file, table}));
    ExportedTable exported;
    if (!rows.empty()) {
        for (const auto& name : rows.front()) {
            exported.columns.push_back(name.value_or(""));
        }
        exported.rows.assign(rows.begin() + 1, rows.end());
    }
    return exported;
}

}  // namespace zemorix::testing
