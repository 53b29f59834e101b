// zemorix-import SOURCE_DIR TARGET_DIR --decoder-key HEX [--force]
//   Turns the original Jet databases ktrx02.dat, ktrx03.dat and ktrx04.dat of SOURCE_DIR into
//   the program's databases of the same names in TARGET_DIR.
// zemorix-import --any FILE TARGET.sqlite [--force]
//   Copies every table of any Jet 3, Jet 4 or ACE file into a new SQLite file.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "import/bounded_run.h"
#include "import/import_error.h"
#include "import/importer.h"

namespace {

constexpr const char* kUsage =
    "用法 usage:\n"
    "  zemorix-import SOURCE_DIR TARGET_DIR --decoder-key HEX [--force]\n"
    "  zemorix-import --any FILE TARGET.sqlite [--force]\n";

void PrintSummary(const zemorix::import::ImportSummary& summary) {
    for (const auto& table : summary.tables) {
        std::cout << table.file << " " << table.table << " " << table.rows << "\n";
    }
    const double megabytes = static_cast<double>(summary.sourceBytes) / (1024.0 * 1024.0);
    const double seconds = summary.seconds > 0 ? summary.seconds : 1e-9;
    char line[200];
    std::snprintf(line, sizeof line, "%llu rows, %.2f MB in %.3f s: %.0f rows/s, %.2f MB/s\n",
                  static_cast<unsigned long long>(summary.rows), megabytes, summary.seconds,
                  static_cast<double>(summary.rows) / seconds, megabytes / seconds);
    std::cout << line;
    for (const std::string& warning : summary.warnings) {
        std::cerr << "zemorix-import: 警告 warning: " << warning << "\n";
    }
}

// The bytes the import reads: the one file, or the program's three in the folder (named in
// any case).
std::uint64_t SourceBytes(bool any, const std::string& source) {
    std::error_code error;
    if (any) {
        const auto size = std::filesystem::file_size(source, error);
        return error ? 0 : size;
    }
    std::uint64_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(source, error)) {
        std::string name = entry.path().filename().string();
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if ((name == "ktrx02.dat" || name == "ktrx03.dat" || name == "ktrx04.dat") &&
            entry.is_regular_file(error)) {
            total += entry.file_size(error);
        }
    }
    return total;
}

// The files an import writes before it renames them into place.
std::vector<std::string> PendingFiles(bool any, const std::string& target) {
    if (any) {
        return {std::filesystem::absolute(target).string() + zemorix::import::kPendingSuffix};
    }
    std::vector<std::string> files;
    for (const char* name : {"ktrx02.dat", "ktrx03.dat", "ktrx04.dat"}) {
        files.push_back((std::filesystem::path(target) / name).string() +
                        zemorix::import::kPendingSuffix);
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    std::string decoderKey;
    bool any = false;
    zemorix::import::ImportOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--force") {
            options.force = true;
        } else if (arg == "--any") {
            any = true;
        } else if (arg == "--decoder-key" && i + 1 < argc) {
            decoderKey = argv[++i];
        } else if (arg.rfind("--decoder-key=", 0) == 0) {
            decoderKey = arg.substr(14);
        } else if (arg.rfind("--", 0) == 0) {
            std::cerr << kUsage;
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2 || (any && !decoderKey.empty())) {
        std::cerr << kUsage;
        return 2;
    }
    // Texts are written as UTF-8, whatever the environment asks libmdb for.
    ::unsetenv("MDBICONV");
    if (::isatty(STDERR_FILENO)) {
        options.progress = &std::cerr;
    }
    // libmdb trusts the file: a damaged one can make it loop or take all memory. The reading
    // runs in a child process with a budget, and whatever it leaves half-written goes.
    const auto work = [&] {
        try {
            const auto summary =
                any ? zemorix::import::ImportJetFile(positional[0], positional[1], options)
                    : zemorix::import::ImportProgramDatabases(positional[0], positional[1],
                                                              decoderKey, options);
            PrintSummary(summary);
        } catch (const zemorix::import::ImportError& error) {
            std::cerr << "zemorix-import: " << error.chinese()
                      << "\nzemorix-import: " << error.english() << "\n";
            return 1;
        } catch (const std::bad_alloc&) {
            std::cerr
                << "zemorix-import: 导入失败：内存不足，源文件可能已损坏。请重新复制原始数据库"
                   "文件后再导入。\nzemorix-import: Import failed: out of memory; the source "
                   "file may be damaged. Copy the original database file again, then "
                   "import it.\n";
            return 1;
        } catch (const std::exception& error) {
            std::cerr << "zemorix-import: 导入失败：读取或写入时出错（" << error.what()
                      << "），源文件可能已损坏。请重新复制原始数据库文件后再导入。\n"
                         "zemorix-import: Import failed: an error while reading or writing ("
                      << error.what()
                      << "); the source file may be damaged. Copy the original database file "
                         "again, then import it.\n";
            return 1;
        }
        return 0;
    };
    return zemorix::import::RunBounded(work,
                                       zemorix::import::BudgetFor(SourceBytes(any, positional[0])),
                                       PendingFiles(any, positional[1]));
}
