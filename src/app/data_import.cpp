/*
 * Prepares and follows runs of the external importer without starting any process. It finds the
 * importer, checks a request, builds argument lists and tests whether the data folder can be
 * replaced. ImportRun takes the importer's output and error lines in order, then Finish once the
 * importer exits. Its phase, counters and first Chinese message drive Permille, ProgressText and
 * OutcomeText. FactsOf gathers the open databases' version, file dates and table row counts, which
 * AboutText renders.
 */
#include "app/data_import.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "store/ascii_case.h"
#include "store/sqlite_handles.h"

namespace zemorix::app {
namespace {

namespace fs = std::filesystem;

bool IsExecutable(const std::string& path) {
    // access grants X_OK on searchable directories, hence the directory check.
    return ::access(path.c_str(), X_OK) == 0 && !fs::is_directory(path);
}

// Minutes are not wrapped at 60: 125 gives "2:05", 3725 gives "62:05".
std::string Clock(long seconds) {
    return std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") +
           std::to_string(seconds % 60);
}

// The key's hex digits without the blanks, '-' and ':' a user may type between them; "" when
// anything else stands there.
std::string KeyDigits(const std::string& key) {
    // For example "ab:cd ef" gives "abcdef" and "ab/cd" gives "".
    std::string digits;
    for (const char c : key) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (!std::isspace(static_cast<unsigned char>(c)) && c != '-' && c != ':') {
            return {};
        }
    }
    return digits;
}

// The file of that name in the folder, or one whose name differs only in case.
bool HasFile(const std::string& folder, const std::string& name) {
    std::error_code error;
    // With the error_code overload, a missing or unreadable folder yields an empty range, so the
    // result is false.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        // ASCII case is ignored, so "KTRX02.DAT" counts.
        if (store::EqualsIgnoringAsciiCase(entry.path().filename().string(), name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string FindImporter(const std::string& programFolder) {
    for (const std::string& candidate :
         {programFolder + "/zemorix-import", programFolder + "/../../bin/zemorix-import"}) {
        // The first executable candidate wins. lexically_normal folds the "/../.." into a plain
        // path.
        if (IsExecutable(candidate)) {
            return fs::path(candidate).lexically_normal().string();
        }
    }
    return "zemorix-import";
}

// The checks run in order and the first failure's message is returned.
std::string CheckRequest(const ImportRequest& request) {
    if (request.source.empty()) {
        return "请先选择存放原始数据库文件 ktrx02.dat、ktrx03.dat、ktrx04.dat 的文件夹。";
    }
    std::error_code error;
    if (!fs::is_directory(request.source, error)) {
        return "找不到文件夹 " + request.source + "。请重新选择存放原始数据库文件的文件夹。";
    }
    for (const std::string& name : store::DataFileNames()) {
        if (!HasFile(request.source, name)) {
            return "文件夹 " + request.source + " 中没有 " + name +
                   "。请选择存放全部三个原始数据库文件的文件夹。";
        }
    }
    // A key file, when given, takes precedence, and the typed key is then not checked at all.
    if (request.keyFile.empty()) {
        const std::string digits = KeyDigits(request.key);
        // Exactly 20 digits once separators are dropped; any other character makes KeyDigits
        // return "", which fails here too.
        if (digits.size() != 20) {
            return "解码密钥应是 20 位十六进制数字（0–9、A–F），现在输入的是“" + request.key +
                   "”。请照随数据提供的密钥输入，或选择密钥文件。";
        }
    } else if (!fs::is_regular_file(request.keyFile, error)) {
        return "找不到密钥文件 " + request.keyFile + "。请重新选择。";
    }
    return {};
}

std::vector<std::string> ImportArguments(const ImportRequest& request) {
    // The order is source, an optional --system, then the key option, then --machine. Expects a
    // request that CheckRequest accepted.
    std::vector<std::string> arguments = {request.source};
    if (request.scope == ImportScope::System) {
        arguments.emplace_back("--system");
    }
    if (request.keyFile.empty()) {
        // The typed key is passed as its bare digits, without separators.
        arguments.insert(arguments.end(), {"--decoder-key", KeyDigits(request.key)});
    } else {
        arguments.insert(arguments.end(), {"--key-file", request.keyFile});
    }
    arguments.emplace_back("--machine");
    return arguments;
}

std::vector<std::string> RestoreArguments(ImportScope scope) {
    std::vector<std::string> arguments = {"--restore"};
    if (scope == ImportScope::System) {
        arguments.emplace_back("--system");
    }
    arguments.emplace_back("--machine");
    return arguments;
}

bool CanWriteDataFolder(const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    // The parent of the folder is where the new set is written and renamed.
    fs::path at = fs::path(folder).parent_path();
    std::error_code error;
    // Walks up to the nearest existing ancestor. For /a/b/DB with /a/b missing, /a is checked for
    // write and search permission. A relative path that runs out of parents gives false.
    while (!at.empty() && !fs::exists(at, error)) {
        at = at.parent_path();
    }
    return !at.empty() && ::access(at.c_str(), W_OK | X_OK) == 0;
}

std::string HiddenImportNote(const store::DataRoots& roots, ImportScope scope) {
    std::error_code error;
    // ZEMORIX_DATA overrides every folder, so it is checked first.
    if (!roots.environment.empty()) {
        return "注意：本程序现在按环境变量 ZEMORIX_DATA 读取 " + roots.environment +
               "，导入的数据要在不设置这个变量时才会使用。";
    }
    // For the System scope, an existing user folder is read in place of every user's folder.
    if (scope == ImportScope::System && !roots.user.empty() && fs::exists(roots.user, error)) {
        return "注意：您自己的数据文件夹 " + roots.user +
               " 已存在，本程序为您读取的仍是它，而不是本机所有用户的数据。要使用本机所有用户的"
               "数据，请把这个文件夹删除或改名（例如改为 DB.old）。";
    }
    return "";
}

void ImportRun::TakeOutputLine(const std::string& line) {
    // rfind with position 0 is a prefix test.
    if (line.rfind("progress ", 0) == 0) {
        // progress TABLE TABLES ROWS ROWCOUNT SECONDS_LEFT FILE\tTABLE
        char* at = const_cast<char*>(line.c_str()) + 9;
        tableNumber_ = static_cast<int>(std::strtol(at, &at, 10));
        tableCount_ = static_cast<int>(std::strtol(at, &at, 10));
        rowsDone_ = std::strtoull(at, &at, 10);
        rowCount_ = std::strtoull(at, &at, 10);
        secondsLeft_ = std::strtol(at, &at, 10);
        const std::string rest = *at == ' ' ? at + 1 : at;
        const size_t tab = rest.find('\t');
        file_ = rest.substr(0, tab);
        // A line without a tab leaves the table name empty.
        table_ = tab == std::string::npos ? "" : rest.substr(tab + 1);
    } else if (line == "phase check") {
        phase_ = Phase::Checking;
    } else if (line == "phase switch") {
        phase_ = Phase::Switching;
    } else if (line.rfind("done ", 0) == 0) {
        folder_ = line.substr(5);
    }
}

void ImportRun::TakeErrorLine(const std::string& line) {
    constexpr std::string_view kPrefix = "zemorix-import: ";
    // Keeps only the first qualifying message; later lines are ignored once one is held.
    if (!message_.empty() || line.rfind(kPrefix, 0) != 0) {
        return;
    }
    const std::string text = line.substr(kPrefix.size());
    // The first Chinese line: the importer writes each message in Chinese, then in English.
    for (const char c : text) {
        // Any byte of 0x80 or more marks the line as non-ASCII. Warnings and libmdb lines are
        // passed over without being kept, so later lines are still examined.
        if (static_cast<unsigned char>(c) >= 0x80) {
            if (text.rfind("警告", 0) != 0 && text.find("libmdb") == std::string::npos) {
                message_ = text;
            }
            return;
        }
    }
}

void ImportRun::Finish(int status, bool cancelled) {
    // Once the switch has begun, a cancel no longer counts, and the exit status decides the
    // outcome.
    if (cancelled && phase_ != Phase::Switching) {
        phase_ = Phase::Cancelled;
    } else {
        phase_ = status == 0 ? Phase::Done : Phase::Failed;
    }
}

int ImportRun::Permille() const {
    if (phase_ == Phase::Done) {
        return 1000;
    }
    if (phase_ == Phase::Checking || phase_ == Phase::Switching) {
        return phase_ == Phase::Checking ? 960 : 990;
    }
    // rowCount_ 0 means no progress line yet, and it also avoids dividing by zero.
    if (rowCount_ == 0) {
        return 0;
    }
    // The copy is most of the work; the checks take the rest.
    return static_cast<int>(950 * rowsDone_ / rowCount_);
}

std::string ImportRun::ProgressText() const {
    switch (phase_) {
        case Phase::Checking:
            return "正在检查导入的数据（表、列和解码密钥）…";
        case Phase::Switching:
            return "正在换用新数据…";
        case Phase::Done:
        case Phase::Failed:
        case Phase::Cancelled:
            return OutcomeText();
        case Phase::Reading:
            break;
    }
    // tableCount_ stays 0 until the first progress line arrives.
    if (tableCount_ == 0) {
        return "正在打开原始数据库…";
    }
    return "正在读取 " + file_ + " 的表 " + table_ + "：第 " + std::to_string(tableNumber_) + "/" +
           std::to_string(tableCount_) + " 个表，" + std::to_string(rowsDone_) + "/" +
           std::to_string(rowCount_) + " 行，" +
           (secondsLeft_ < 0 ? std::string("正在估计剩余时间") : "约剩 " + Clock(secondsLeft_));
}

std::string ImportRun::OutcomeText() const {
    switch (phase_) {
        case Phase::Done:
            return "导入完成，程序已换用新数据。数据文件夹：" + folder_ +
                   "。导入前的数据已保留，可从菜单“恢复上一版数据”换回。";
        case Phase::Cancelled:
            return "导入已取消，没有留下任何文件；正在使用的数据没有改变。";
        case Phase::Failed:
            return message_.empty() ? "导入失败，导入程序没有说明原因。正在使用的数据没有改变。"
                                      "请在终端中运行 zemorix-import 查看详细信息。"
                                    : message_;
        // Running phases have no outcome, so this gives "".
        default:
            return {};
    }
}

std::string AboutText(const AboutFacts& facts) {
    std::string text = "Zemorix " + facts.programVersion + "　临床参考\n\n";
    text += "数据版本：" + facts.dataVersion + "\n";
    if (facts.sample) {
        text +=
            "（示例数据，非真实临床资料，不能作为诊疗或用药依据。要使用本单位的数据，请从菜单"
            "选择“导入数据…”。）\n";
    }
    text += "数据文件夹：" + facts.origin.folder + "（" + store::DescribePlace(facts.origin.place) +
            "）\n";
    text += "\n数据文件：\n";
    for (const auto& [name, date] : facts.files) {
        text += "　" + name + "　修改于 " + date + "\n";
    }
    text += "\n主要数据表的行数：\n";
    for (const auto& [what, rows] : facts.rowCounts) {
        text += "　" + what + "：" + std::to_string(rows) + "\n";
    }
    text += "\n个人设置（窗口位置、缩放、最近浏览、收藏）保存在：\n　" + facts.settingsFile + "\n";
    return text;
}

}  // namespace zemorix::app

namespace zemorix::app {

AboutFacts FactsOf(const store::MedicalDatabases& databases) {
    AboutFacts facts;
    // settingsFile is not set here.
    facts.programVersion = "2.1";
    facts.dataVersion = databases.DataVersion();
    facts.origin = databases.Origin();
    facts.sample = databases.IsSampleData();
    for (const std::string& name : store::DataFileNames()) {
        struct stat status {};
        std::string date = "（无法读取）";
        // A file that cannot be stat'ed keeps the placeholder date.
        if (::stat((facts.origin.folder + "/" + name).c_str(), &status) == 0) {
            std::tm local{};
            // localtime_r formats the modification time in local time, as "YYYY-MM-DD HH:MM".
            localtime_r(&status.st_mtime, &local);
            char text[32];
            std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
            date = text;
        }
        facts.files.emplace_back(name, date);
    }
    struct Counted {
        const store::DatabaseConnection& connection;
        const char* table;
        const char* what;
    };
    for (const Counted& counted :
         {Counted{databases.DiseaseConnection, "d_disease", "疾病"},
          Counted{databases.DiseaseConnection, "d_disease_category", "科室"},
          Counted{databases.DiseaseConnection, "clinic", "症状"},
          Counted{databases.DrugConnection, "q_medicine", "药品"},
          Counted{databases.DrugConnection, "q_manual", "药品说明书"},
          Counted{databases.DrugConnection, "q_compatibility", "配伍禁忌"},
          Counted{databases.InfoConnection, "n_news", "用药指导文章"}}) {
        const std::string sql = std::string("select count(*) from ") + counted.table;
        sqlite3_stmt* raw = nullptr;
        // -1 marks a table that could not be counted: the prepare failed or no row came back.
        long long rows = -1;
        if (sqlite3_prepare_v2(counted.connection.handle(), sql.c_str(), -1, &raw, nullptr) ==
            SQLITE_OK) {
            store::StatementHandle statement(raw);
            if (sqlite3_step(raw) == SQLITE_ROW) {
                rows = sqlite3_column_int64(raw, 0);
            }
        }
        // The label joins the Chinese name with the table, as "药品（q_medicine）".
        facts.rowCounts.emplace_back(std::string(counted.what) + "（" + counted.table + "）", rows);
    }
    return facts;
}

}  // namespace zemorix::app
