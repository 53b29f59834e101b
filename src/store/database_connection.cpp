#include "store/database_connection.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "store/connection_string.h"
#include "store/pinyin_collation.h"
#include "store/store_error.h"

namespace zemorix::store {
namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& cause) {
    throw StartupError("无法打开数据库文件 " + path + "：" + cause);
}

// Looks at the first bytes before SQLite does, to tell the user what the file really is.
void CheckFileKind(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        Fail(path, "文件不存在。");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Fail(path, "无法读取文件。");
    }
    std::array<char, 32> head{};
    file.read(head.data(), head.size());
    const std::string_view bytes(head.data(), static_cast<size_t>(file.gcount()));
    if (bytes.find("Standard Jet DB") != std::string_view::npos ||
        bytes.find("Standard ACE DB") != std::string_view::npos) {
        Fail(path, "这是未经转换的 Access (Jet) 数据库，请先转换为本程序的数据库格式。");
    }
    if (bytes.substr(0, 16) != std::string_view("SQLite format 3\0", 16)) {
        Fail(path, "不是有效的数据库文件。");
    }
}

}  // namespace

DatabaseConnection::DatabaseConnection(std::string name, const std::string& connectionString)
    : name_(std::move(name)) {
    const ConnectionTarget target = ParseConnectionString(connectionString);
    path_ = target.path;
    CheckFileKind(path_);

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        Fail(path_, raw != nullptr ? sqlite3_errmsg(raw) : "无法打开。");
    }
    try {
        RegisterPinyinCollation(db_.get());
    } catch (const QueryError& error) {
        Fail(path_, error.what());
    }

    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db_.get(), "select value from meta where name = 'password'", -1,
                           &rawStatement, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db_.get());
        if (message.find("no such table") != std::string::npos) {
            Fail(path_, "缺少 meta 表，不是本程序的数据库。");
        }
        Fail(path_, message);
    }
    StatementHandle statement(rawStatement);
    const int step = sqlite3_step(statement.get());
    if (step != SQLITE_ROW && step != SQLITE_DONE) {
        Fail(path_, sqlite3_errmsg(db_.get()));
    }
    const unsigned char* stored =
        step == SQLITE_ROW ? sqlite3_column_text(statement.get(), 0) : nullptr;
    if (stored == nullptr || target.password != reinterpret_cast<const char*>(stored)) {
        Fail(path_, "数据库密码错误。");
    }
}

std::string DatabaseConnection::Meta(const std::string& key) const {
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db_.get(), "select value from meta where name = ?1", -1, &rawStatement,
                           nullptr) != SQLITE_OK) {
        throw QueryError(sqlite3_errmsg(db_.get()));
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
