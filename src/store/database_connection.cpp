#include "store/database_connection.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "store/connection_string.h"
#include "store/engine_failure.h"
#include "store/page_overlay.h"
#include "store/pair_membership.h"
#include "store/pinyin_collation.h"
#include "store/read_only_vfs.h"
#include "store/store_error.h"

namespace zemorix::store {
namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& cause) {
    throw StartupError("无法打开数据库文件 " + path + "：" + cause);
}

constexpr const char* kReinstall = "请重新安装数据库文件，或用 zemorix-import 重新导入原始数据库。";
const std::string kDamaged = std::string("文件不完整或已损坏。") + kReinstall;

std::uint32_t BigEndian(std::string_view bytes, size_t at, size_t length) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// Why the path could not be looked at, in the user's words, the system's text after it.
std::string NoAccess(const std::error_code& error) {
    std::string cause;
    switch (error.value()) {
        case ELOOP:
            cause = "路径中的符号链接互相指向，形成了循环。请把这个链接改为指向真正的数据库文件。";
            break;
        case EACCES:
        case EPERM:
            cause =
                "没有访问权限（它或它上面的某个文件夹不允许当前用户进入）。请让管理员加上读取权限"
                "。";
            break;
        case ENAMETOOLONG:
            cause = "路径太长，系统无法处理。请把数据放到路径较短的文件夹中。";
            break;
        case ENOTDIR:
            cause = "路径中有一段是文件而不是文件夹。请检查数据文件夹的位置。";
            break;
        default:
            cause = "系统无法访问它。请确认所在的磁盘或网络共享可以使用。";
    }
    return cause + "（" + error.message() + "）";
}

// What stands at the path when it is no regular file, in the user's words.
std::string NotAFile(const std::filesystem::file_status& status) {
    using std::filesystem::file_type;
    switch (status.type()) {
        case file_type::directory:
            return "这是一个文件夹，不是数据库文件。";
        case file_type::fifo:
            return "这是一个管道，不是数据库文件。";
        case file_type::block:
        case file_type::character:
            return "这是一个设备，不是数据库文件。";
        case file_type::socket:
            return "这是一个套接字，不是数据库文件。";
        case file_type::not_found:
            return "文件不存在。";
        default:
            return "这不是普通文件，不是数据库文件。";
    }
}

// The first bytes of the file, up to `length`. A file the system refuses to read (a device's
// memory, a file the user may not read) is told apart from an empty one.
size_t ReadHead(const std::string& path, char* out, size_t length) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        Fail(path, std::string("无法读取文件（") + std::strerror(errno) +
                       "）。请确认文件存在并且当前用户可以读取它。");
    }
    size_t done = 0;
    int failure = 0;
    while (done < length) {
        const ssize_t got = ::read(fd, out + done, length - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            failure = errno;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    if (failure != 0) {
        Fail(path, std::string("无法读取文件（") + std::strerror(failure) +
                       "）。这不是可以读取的数据库文件。" + kReinstall);
    }
    return done;
}

// Looks at the first bytes before SQLite does, to tell the user what the file really is.
void CheckFileKind(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() != std::filesystem::file_type::regular) {
        Fail(path, error && status.type() != std::filesystem::file_type::not_found
                       ? NoAccess(error)
                       : NotAFile(status));
    }
    std::array<char, 100> head{};
    const std::string_view bytes(head.data(), ReadHead(path, head.data(), head.size()));
    if (bytes.substr(0, 32).find("Standard Jet DB") != std::string_view::npos ||
        bytes.substr(0, 32).find("Standard ACE DB") != std::string_view::npos) {
        throw StartupError("无法打开数据库文件 " + path +
                               "：这是未经转换的 Access (Jet) 数据库，请先转换为本程序的数据库格式"
                               "（菜单或启动提示中的“导入数据”，或命令 zemorix-import）。",
                           true);
    }
    if (bytes.empty()) {
        Fail(path, std::string("文件是空的（0 字节）。") + kReinstall);
    }
    if (bytes.substr(0, 16) != std::string_view("SQLite format 3\0", 16)) {
        Fail(path, std::string("不是有效的数据库文件。") + kReinstall);
    }
    if (bytes.size() < head.size()) {
        Fail(path, kDamaged);
    }
    // The page size in the header: 512 to 32768 bytes, a power of two, or 1 for 65536. Any
    // other value is a damaged header, which the engine would report as something else.
    const std::uint32_t pageSize = BigEndian(bytes, 16, 2);
    if (pageSize != 1 && (pageSize < 512 || pageSize > 32768 || (pageSize & (pageSize - 1)) != 0)) {
        Fail(path, "文件头已损坏（其中记录的页大小 " + std::to_string(pageSize) +
                       " 不是有效值）。" + kReinstall);
    }
}

// The header records how many pages the database holds (when its two change counters agree):
// a file shorter than that was cut off in copying or downloading. Read as SQLite reads it,
// through a journal or log beside the file.
void CheckLength(sqlite3* db, const std::string& path) {
    std::string head;
    sqlite3_int64 size = 0;
    if (!ReadDatabaseHead(db, head, 100, size)) {
        Fail(path, kDamaged);
    }
    const std::uint32_t pageSize = BigEndian(head, 16, 2) == 1 ? 65536 : BigEndian(head, 16, 2);
    const std::uint32_t pageCount = BigEndian(head, 28, 4);
    if (pageCount != 0 && BigEndian(head, 24, 4) == BigEndian(head, 92, 4) &&
        static_cast<std::uint64_t>(size) < static_cast<std::uint64_t>(pageCount) * pageSize) {
        Fail(path, kDamaged);
    }
}

void Execute(sqlite3* db, const std::string& path, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail(path, DescribeOpenFailure(sqlite3_errmsg(db)));
    }
}

// The page cache of a connection. A small database (the articles) is held whole: its searches
// read every page. Of a large one only what one action reads again is worth keeping (the pages
// of the indexes and of the rows just found); the operating system keeps the file's pages anyway.
// Measured at 100 × the sample, every action took the same time with 4, 8 or 32 MB for the large
// ones, while three caches of 32 MB made most of the program's own memory.
long CacheKibibytes(sqlite3* db) {
    constexpr long kWholeUpTo = 16 * 1024;
    constexpr long kLarge = 4 * 1024;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size",
                           -1, &raw, nullptr) != SQLITE_OK) {
        return kLarge;
    }
    StatementHandle statement(raw);
    if (sqlite3_step(raw) != SQLITE_ROW) {
        return kLarge;
    }
    // The cache's own bookkeeping takes a little beside the pages.
    const long whole = static_cast<long>(sqlite3_column_int64(raw, 0) / 1024) + 64;
    return whole <= kWholeUpTo ? whole : kLarge;
}

// Why a file's password is not the one its name asks for: most often the three files were given
// each other's names (each holds its own data and its own password), else the file was not
// made for this program.
std::string WrongPasswordCause(sqlite3* db, const std::string& path) {
    struct Holds {
        const char* file;
        const char* table;
        const char* what;
    };
    constexpr Holds kFiles[] = {{"ktrx02.dat", "d_disease", "疾病数据库"},
                                {"ktrx03.dat", "q_medicine", "药品数据库"},
                                {"ktrx04.dat", "n_news", "用药信息数据库"}};
    const std::string name = std::filesystem::path(path).filename().string();
    for (const Holds& holds : kFiles) {
        if (name == holds.file) {
            continue;
        }
        sqlite3_stmt* raw = nullptr;
        const std::string sql =
            std::string("select 1 from sqlite_master where type = 'table' and name = '") +
            holds.table + "'";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            continue;
        }
        StatementHandle statement(raw);
        if (sqlite3_step(raw) == SQLITE_ROW) {
            return std::string("这个文件里是") + holds.what + "，应当名为 " + holds.file +
                   "：数据库文件的名字放错了。请把三个文件改回各自的名字（ktrx02.dat 疾病、"
                   "ktrx03.dat 药品、ktrx04.dat 用药信息），或用菜单中的“导入数据”重新导入。";
        }
    }
    return std::string(
               "数据库密码与程序要求的不符：这个文件不是为本程序转换的，或转换后被改动过。") +
           kReinstall;
}

void CheckPassword(sqlite3* db, const std::string& path, const std::string& password) {
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db, "select value from meta where name = 'password'", -1, &rawStatement,
                           nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        if (message.find("no such table") != std::string::npos) {
            Fail(path, "缺少 meta 表，不是本程序的数据库。");
        }
        Fail(path, "meta 表的结构不对（应有 name 和 value 两列），不是本程序的数据库。" +
                       std::string(kReinstall) + "（" + message + "）");
    }
    StatementHandle statement(rawStatement);
    const int step = sqlite3_step(statement.get());
    if (step != SQLITE_ROW && step != SQLITE_DONE) {
        Fail(path, "文件已损坏（" + std::string(sqlite3_errmsg(db)) + "）。" + kReinstall);
    }
    const unsigned char* stored =
        step == SQLITE_ROW ? sqlite3_column_text(statement.get(), 0) : nullptr;
    if (stored == nullptr || password != reinterpret_cast<const char*>(stored)) {
        Fail(path, WrongPasswordCause(db, path));
    }
}

// Whether any index of the database orders a column by PINYIN (declared on the index or taken
// from the column).
bool HasPinyinIndex(sqlite3* db, const std::string& path) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db,
                           "select count(*) from sqlite_master as i, pragma_index_xinfo(i.name) "
                           "as c where i.type = 'index' and c.key and c.coll = 'PINYIN' "
                           "collate nocase",
                           -1, &raw, nullptr) != SQLITE_OK) {
        Fail(path, DescribeOpenFailure(sqlite3_errmsg(db)));
    }
    StatementHandle statement(raw);
    return sqlite3_step(raw) == SQLITE_ROW && sqlite3_column_int(raw, 0) > 0;
}

// The whole database copied into memory, with its PINYIN indexes rebuilt by this program's
// comparison.
SqliteHandle RebuildInMemory(sqlite3* file, const std::string& path) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
    SqliteHandle memory(raw);
    if (rc != SQLITE_OK) {
        Fail(path, "无法建立内存副本。");
    }
    RegisterPinyinCollation(memory.get());
    sqlite3_backup* backup = sqlite3_backup_init(memory.get(), "main", file, "main");
    if (backup == nullptr) {
        Fail(path, DescribeOpenFailure(sqlite3_errmsg(memory.get())));
    }
    sqlite3_backup_step(backup, -1);
    if (sqlite3_backup_finish(backup) != SQLITE_OK) {
        Fail(path, DescribeOpenFailure(sqlite3_errmsg(memory.get())));
    }
    Execute(memory.get(), path, "REINDEX PINYIN");
    return memory;
}

}  // namespace

DatabaseConnection::DatabaseConnection(std::string name, const std::string& connectionString)
    : name_(std::move(name)) {
    const ConnectionTarget target = ParseConnectionString(connectionString);
    path_ = target.path;
    CheckFileKind(path_);

    int rc = SQLITE_OK;
    try {
        rc = OpenReadOnly(path_, db_);
    } catch (const OverlayError& error) {
        Fail(path_, std::string("上次写入没有完成，旁边留下的日志文件无法读取（") + error.what() +
                        "）。" + kReinstall);
    }
    if (rc != SQLITE_OK) {
        Fail(path_, DescribeOpenFailure(db_ ? sqlite3_errmsg(db_.get()) : "no connection"));
    }
    CheckLength(db_.get(), path_);
    try {
        RegisterPinyinCollation(db_.get());
    } catch (const QueryError& error) {
        Fail(path_, error.what());
    }
    CheckPassword(db_.get(), path_, target.password);

    if (Meta(kCollationMetaName) != PinyinCollationIdentity() && HasPinyinIndex(db_.get(), path_)) {
        db_ = RebuildInMemory(db_.get(), path_);
        rebuiltInMemory_ = true;
    }
    try {
        RegisterPairMembership(db_.get());
    } catch (const std::runtime_error& error) {
        Fail(path_, error.what());
    }
    // Pages are read through the file descriptor, never a memory map (a file cut short under a
    // map would end the program with a signal); the page cache is kept from query to query while
    // the file is unchanged (CacheKibibytes). Sorts and temporary results stay in memory: the
    // program writes no file, not even a temporary one.
    const std::string settings = "PRAGMA cache_size = -" +
                                 std::to_string(CacheKibibytes(db_.get())) +
                                 "; PRAGMA temp_store = MEMORY; PRAGMA query_only = 1";
    Execute(db_.get(), path_, settings.c_str());
    statements_ = std::make_unique<StatementCache>(db_.get());
}

// Rows added or changed by another tool after the derived tables were written would be missing
// from them; checked once per open, before any query uses them.
void DatabaseConnection::StartDerivedCheck() const {
    std::call_once(*derivedStarted_,
                   [this] { derivedCurrent_ = CheckDerivedTablesInBackground(path_); });
}

bool DatabaseConnection::ListCopyCurrent(std::string_view table) const {
    const std::vector<std::string>& current = DerivedCurrent().listCopies;
    return std::find(current.begin(), current.end(), table) != current.end();
}

const DerivedTablesCurrent& DatabaseConnection::DerivedCurrent() const {
    StartDerivedCheck();
    return derivedCurrent_.get();
}

void DatabaseConnection::RunInBackground(std::function<void(StatementCache&)> work) const {
    AwaitBackground();
    auto run = [work = std::move(work), &statements = *statements_] {
        try {
            work(statements);
        } catch (...) {
        }
    };
    try {
        background_ = std::async(std::launch::async, run);
    } catch (const std::system_error&) {
        run();  // no thread to be had: the work is done here, before going on
    }
}

std::string DatabaseConnection::Meta(const std::string& key) const {
    AwaitBackground();
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db_.get(), "select value from meta where name = ?1", -1, &rawStatement,
                           nullptr) != SQLITE_OK) {
        throw QueryError(DescribeEngineFailure(db_.get(), sqlite3_errcode(db_.get())));
    }
    StatementHandle statement(rawStatement);
    sqlite3_bind_text(statement.get(), 1, key.c_str(), static_cast<int>(key.size()),
                      SQLITE_TRANSIENT);
    if (sqlite3_step(statement.get()) == SQLITE_ROW) {
        const unsigned char* value = sqlite3_column_text(statement.get(), 0);
        return value != nullptr ? reinterpret_cast<const char*>(value) : "";
    }
    return {};
}

}  // namespace zemorix::store
