// zemorix-import SOURCE_DIR [--system] (--decoder-key HEX | --key-file FILE) [--machine]
//   Turns the original Jet databases ktrx02.dat, ktrx03.dat and ktrx04.dat of SOURCE_DIR into
//   the program's databases in the user's data folder (with --system: the one for every user
//   of the machine). The new set takes the place of the old in one rename; the old is kept
//   once.
// zemorix-import --restore [--system] [--machine]
//   Brings back the set the last import replaced (the same rename).
// zemorix-import SOURCE_DIR TARGET_DIR (--decoder-key HEX | --key-file FILE) [--force]
//   The same import into a folder of one's choosing.
// zemorix-import --any FILE TARGET.sqlite [--force]
//   Copies every table of any Jet 3, Jet 4 or ACE file into a new SQLite file.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "import/bounded_run.h"
#include "import/data_switch.h"
#include "import/import_error.h"
#include "import/importer.h"
#include "store/data_folder.h"

namespace {

namespace fs = std::filesystem;
using zemorix::import::ImportError;

constexpr const char* kUsage =
    "用法 usage:\n"
    "  zemorix-import SOURCE_DIR [--system] (--decoder-key HEX | --key-file FILE)\n"
    "  zemorix-import --restore [--system]\n"
    "  zemorix-import SOURCE_DIR TARGET_DIR (--decoder-key HEX | --key-file FILE) [--force]\n"
    "  zemorix-import --any FILE TARGET.sqlite [--force]\n";

struct Arguments {
    std::vector<std::string> positional;
    std::string decoderKey;
    std::string keyFile;
    bool any = false;
    bool system = false;
    bool restore = false;
    bool machine = false;
    zemorix::import::ImportOptions options;
};

void PrintError(std::ostream& err, const ImportError& error) {
    err << "zemorix-import: " << error.chinese() << "\nzemorix-import: " << error.english() << "\n";
}

void PrintSummary(std::ostream& out, std::ostream& err,
                  const zemorix::import::ImportSummary& summary, bool machine) {
    for (const auto& table : summary.tables) {
        out << (machine ? "table " : "") << table.file << " " << table.table << " " << table.rows
            << "\n";
    }
    const double megabytes = static_cast<double>(summary.sourceBytes) / (1024.0 * 1024.0);
    const double seconds = summary.seconds > 0 ? summary.seconds : 1e-9;
    char line[200];
    std::snprintf(line, sizeof line, "%llu rows, %.2f MB in %.3f s: %.0f rows/s, %.2f MB/s\n",
                  static_cast<unsigned long long>(summary.rows), megabytes, summary.seconds,
                  static_cast<double>(summary.rows) / seconds, megabytes / seconds);
    out << (machine ? "summary " : "") << line;
    for (const std::string& warning : summary.warnings) {
        err << "zemorix-import: 警告 warning: " << warning << "\n";
    }
}

// The 20 hex digits of a key file; blanks, line ends, '-' and ':' between them are allowed.
std::string ReadKeyFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw ImportError("无法读取密钥文件 " + path + "。请确认文件的位置和读取权限。",
                          "Cannot read the key file " + path + ".");
    }
    std::string digits;
    char c = 0;
    while (file.get(c) && digits.size() <= 64) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (!std::isspace(static_cast<unsigned char>(c)) && c != '-' && c != ':') {
            digits = "?";
            break;
        }
    }
    if (digits.size() != 20) {
        throw ImportError("密钥文件 " + path +
                              " 中没有 20 位十六进制数字的解码密钥。请选择随数据提供的密钥文件，"
                              "或直接输入 20 位密钥。",
                          "The key file " + path + " holds no key of 20 hexadecimal digits.");
    }
    return digits;
}

// The bytes the import reads: the one file, or the program's three in the folder (named in
// any case).
std::uint64_t SourceBytes(bool any, const std::string& source) {
    std::error_code error;
    if (any) {
        const auto size = fs::file_size(source, error);
        return error ? 0 : size;
    }
    std::uint64_t total = 0;
    for (const auto& entry : fs::directory_iterator(source, error)) {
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

// The files an import into a folder of one's choosing writes before it renames them.
std::vector<std::string> PendingFiles(bool any, const std::string& target) {
    if (any) {
        return {fs::absolute(target).string() + zemorix::import::kPendingSuffix};
    }
    std::vector<std::string> files;
    for (const std::string& name : zemorix::store::DataFileNames()) {
        files.push_back((fs::path(target) / name).string() + zemorix::import::kPendingSuffix);
    }
    return files;
}

std::string ProgramFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

// The data folder the new form writes: the user's own, or with --system every user's.
std::string DataFolderTarget(bool system) {
    const auto roots = zemorix::store::DataRoots::OfThisMachine(ProgramFolder());
    const std::string folder = system ? roots.system : roots.user;
    if (folder.empty()) {
        throw ImportError(system ? "/etc/zemorix/data-folder 中没有写数据文件夹的路径。请管理员写上"
                                   "路径，或删除这个文件。"
                                 : "找不到用户的数据文件夹（没有设置 HOME 或 XDG_DATA_HOME）。请"
                                   "设置 HOME，或给出目标文件夹。",
                          system ? "/etc/zemorix/data-folder names no folder."
                                 : "No user data folder: neither HOME nor XDG_DATA_HOME is set.");
    }
    return folder;
}

int Restore(const Arguments& args) {
    try {
        const auto folders = zemorix::import::DataSetFolders::For(DataFolderTarget(args.system));
        zemorix::import::SwapWithPrevious(folders);
        std::cout << (args.machine ? "done " : "") << folders.target << "\n";
        return 0;
    } catch (const ImportError& error) {
        PrintError(std::cerr, error);
        return 1;
    }
}

int Import(Arguments& args) {
    const bool intoDataFolder = !args.any && args.positional.size() == 1;
    std::optional<zemorix::import::DataSetFolders> folders;
    try {
        if (!args.keyFile.empty()) {
            args.decoderKey = ReadKeyFile(args.keyFile);
        }
        if (intoDataFolder) {
            folders = zemorix::import::DataSetFolders::For(DataFolderTarget(args.system));
            zemorix::import::PrepareStaging(
                *folders, zemorix::import::RoomNeeded(SourceBytes(false, args.positional[0])));
        }
    } catch (const ImportError& error) {
        PrintError(std::cerr, error);
        return 1;
    }
    const std::string target = folders ? folders->staging : args.positional[1];
    // libmdb trusts the file: a damaged one can make it loop or take all memory. The reading
    // runs in a child process with a budget, and whatever it leaves half-written goes.
    const auto work = [&](std::ostream& out, std::ostream& err) {
        zemorix::import::ImportOptions options = args.options;
        if (args.machine) {
            options.progress = &out;
            options.machineProgress = true;
        } else if (::isatty(STDERR_FILENO)) {
            options.progress = &err;
        }
        try {
            const auto summary =
                args.any ? zemorix::import::ImportJetFile(args.positional[0], target, options)
                         : zemorix::import::ImportProgramDatabases(args.positional[0], target,
                                                                   args.decoderKey, options);
            PrintSummary(out, err, summary, args.machine);
        } catch (const ImportError& error) {
            PrintError(err, error);
            return 1;
        } catch (const std::bad_alloc&) {
            err << "zemorix-import: 导入失败：内存不足，源文件可能已损坏。请重新复制原始数据库"
                   "文件后再导入。\nzemorix-import: Import failed: out of memory; the source "
                   "file may be damaged. Copy the original database file again, then "
                   "import it.\n";
            return 1;
        } catch (const std::exception& error) {
            err << "zemorix-import: 导入失败：读取或写入时出错（" << error.what()
                << "）。请确认源文件完好、目标磁盘可以写入后再导入。\n"
                   "zemorix-import: Import failed: an error while reading or writing ("
                << error.what()
                << "). Make sure the source file is whole and the target's disk writable, "
                   "then import it again.\n";
            return 1;
        }
        return 0;
    };
    const std::vector<std::string> leftovers =
        folders ? std::vector<std::string>{folders->staging} : PendingFiles(args.any, target);
    const int status = zemorix::import::RunBounded(
        work, zemorix::import::BudgetFor(SourceBytes(args.any, args.positional[0])), leftovers);
    if (status != 0 || !folders) {
        return status;
    }
    try {
        // Outside the child's budget: the index is built from our own files, now checked, and
        // takes memory in proportion to their text.
        zemorix::import::WriteDerivedFiles(folders->staging);
        if (args.machine) {
            std::cout << "phase switch" << std::endl;
        }
        zemorix::import::SwitchIn(*folders);
    } catch (const ImportError& error) {
        std::error_code ignored;
        fs::remove_all(folders->staging, ignored);
        PrintError(std::cerr, error);
        return 1;
    }
    std::cout << (args.machine ? "done " : "导入完成，数据文件夹 imported into: ")
              << folders->target << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--force") {
            args.options.force = true;
        } else if (arg == "--any") {
            args.any = true;
        } else if (arg == "--system") {
            args.system = true;
        } else if (arg == "--restore") {
            args.restore = true;
        } else if (arg == "--machine") {
            args.machine = true;
        } else if (arg == "--decoder-key" && i + 1 < argc) {
            args.decoderKey = argv[++i];
        } else if (arg.rfind("--decoder-key=", 0) == 0) {
            args.decoderKey = arg.substr(14);
        } else if (arg == "--key-file" && i + 1 < argc) {
            args.keyFile = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            std::cerr << kUsage;
            return 2;
        } else {
            args.positional.push_back(arg);
        }
    }
    const bool hasKey = !args.decoderKey.empty() || !args.keyFile.empty();
    const size_t count = args.positional.size();
    const bool valid = args.restore ? count == 0 && !args.any && !hasKey && !args.options.force
                       : args.any   ? count == 2 && !hasKey && !args.system
                                    : (count == 1 || (count == 2 && !args.system)) &&
                                        !(!args.decoderKey.empty() && !args.keyFile.empty()) &&
                                        !(count == 1 && args.options.force);
    if (!valid) {
        std::cerr << kUsage;
        return 2;
    }
    // Texts are written as UTF-8, whatever the environment asks libmdb for.
    ::unsetenv("MDBICONV");
    return args.restore ? Restore(args) : Import(args);
}
