/*
 * Writes one new SQLite file from imported rows. The constructor opens the file, registers the
 * pinyin collation and starts the single transaction. CreateTable or PrepareInsert then sets up
 * one prepared INSERT, which Insert rebinds for each row, so a table's rows must all go in before
 * the next table is set up. Finish must come last: it commits, compacts, optionally writes more,
 * closes and flushes. Every engine failure goes through Fail, which turns the engine's error code
 * into a two-language ImportError.
 */
#include "import/sqlite_target.h"

#include <fcntl.h>
#include <unistd.h>

#include "import/import_error.h"
#include "store/pinyin_collation.h"
#include "store/store_error.h"

namespace zemorix::import {

// Each double quote inside the name is doubled, so a"b becomes "a""b" and the name cannot end the
// quoting early.
std::string QuoteIdentifier(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

SqliteTarget::SqliteTarget(std::string path) : path_(std::move(path)) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle is kept even when opening fails, since SQLite usually returns one then too, so
    // that Fail can read its error code.
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        Fail("cannot be created");
    }
    try {
        // The PINYIN columns and their indexes need the collation while they are built.
        store::RegisterPinyinCollation(db_.get());
    } catch (const store::QueryError& error) {
        Fail(error.what());
    }
    // The page size is set before anything is written, while it can still take effect. Everything
    // from here to Finish runs inside this BEGIN, and with no journal a failed file cannot be
    // rolled back to a good state.
    Execute("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA page_size=4096; BEGIN");
}

void SqliteTarget::CreateTable(const std::string& name, const std::vector<TargetColumn>& columns) {
    std::string create = "CREATE TABLE " + QuoteIdentifier(name) + " (";
    for (size_t i = 0; i < columns.size(); ++i) {
        create += (i == 0 ? "" : ", ") + QuoteIdentifier(columns[i].name) + " " +
                  SqlTypeName(columns[i].type);
        if (columns[i].pinyin) {
            create += std::string(" COLLATE ") + store::kPinyinCollation;
        }
    }
    Execute(create + ")");
    // From here Insert fills this table; the previous table's statement is replaced.
    PrepareInsert(name, columns.size());
}

void SqliteTarget::PrepareInsert(const std::string& table, size_t columnCount) {
    std::string insert = "INSERT INTO " + QuoteIdentifier(table) + " VALUES (";
    for (size_t i = 0; i < columnCount; ++i) {
        insert += i == 0 ? "?" : ", ?";
    }
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), (insert + ")").c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        Fail(sqlite3_errmsg(db_.get()));
    }
    insert_.reset(raw);
    columnCount_ = columnCount;
}

void SqliteTarget::Insert(const std::vector<JetValue>& row) {
    sqlite3_stmt* statement = insert_.get();
    sqlite3_reset(statement);
    // Columns beyond the row's length are not bound here. Values of any other JetValue alternative
    // go in as NULL.
    for (size_t i = 0; i < columnCount_ && i < row.size(); ++i) {
        const int slot = static_cast<int>(i + 1);
        const JetValue& value = row[i];
        // The values outlive the step below, so the engine need not copy them.
        if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            sqlite3_bind_int64(statement, slot, *integer);
        } else if (const auto* real = std::get_if<double>(&value)) {
            sqlite3_bind_double(statement, slot, *real);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            sqlite3_bind_text64(statement, slot, text->data(), text->size(), SQLITE_STATIC,
                                SQLITE_UTF8);
        } else if (const auto* blob = std::get_if<Blob>(&value)) {
            sqlite3_bind_blob64(statement, slot, blob->bytes.data(), blob->bytes.size(),
                                SQLITE_STATIC);
        } else {
            sqlite3_bind_null(statement, slot);
        }
    }
    // A failed step, such as one that meets a full disk, goes to Fail, which picks the message
    // from the error code.
    if (sqlite3_step(statement) != SQLITE_DONE) {
        Fail(sqlite3_errmsg(db_.get()));
    }
}

void SqliteTarget::Execute(const std::string& sql) {
    const std::string error = TryExecute(sql);
    if (!error.empty()) {
        // Only the first 80 characters of the statement go into the message, so a long CREATE does
        // not swamp it.
        Fail(sql.substr(0, 80) + ": " + error);
    }
}

std::string SqliteTarget::TryExecute(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // sqlite3_exec may fail without setting a message, and the connection's last message
        // stands in then. sqlite3_free accepts null.
        std::string message = error != nullptr ? error : sqlite3_errmsg(db_.get());
        sqlite3_free(error);
        return message;
    }
    return {};
}

void SqliteTarget::Finish(const std::function<void(sqlite3*)>& afterCompaction) {
    // The insert statement is given up before the commit and the close, because sqlite3_close
    // returns SQLITE_BUSY while a prepared statement remains.
    insert_.reset();
    Execute("COMMIT");
    // VACUUM cannot run inside a transaction, hence it comes after COMMIT. It rewrites the whole
    // file compactly.
    Execute("VACUUM");
    if (afterCompaction) {
        Execute("BEGIN");
        afterCompaction(db_.get());
        Execute("COMMIT");
    }
    // A failed close still leaves db_ holding the connection, so Fail can read its code. The
    // release only afterwards keeps the handle from closing it a second time.
    if (sqlite3_close(db_.get()) != SQLITE_OK) {
        Fail(sqlite3_errmsg(db_.get()));
    }
    db_.release();
    // Written without syncs for speed; one flush now, before the file is given its final name.
    const int fd = ::open(path_.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        // With db_ already released, Fail sees no connection and reports this as SQLITE_CANTOPEN,
        // the cannot-be-written message.
        Fail("cannot be flushed to disk");
    }
    ::close(fd);
}

void SqliteTarget::Fail(const std::string& what) const {
    // The target is at fault here, never the source: say what about it and what to do.
    const int code = db_ ? sqlite3_errcode(db_.get()) & 0xff : SQLITE_CANTOPEN;
    std::string chinese;
    std::string english;
    if (code == SQLITE_FULL) {
        chinese = "磁盘空间不足。请在目标所在的磁盘上腾出空间后再导入";
        english = "the disk is full. Free some space on the target's disk, then import again";
    } else if (code == SQLITE_CANTOPEN || code == SQLITE_READONLY || code == SQLITE_PERM) {
        chinese = "目标位置无法写入。请确认对这个文件夹有写入权限（或选择另一个位置）后再导入";
        english =
            "the target cannot be written. Make sure the folder is writable (or choose "
            "another place), then import again";
    } else if (code == SQLITE_IOERR) {
        chinese = "写入磁盘时出错。请检查目标磁盘后再导入";
        english = "the disk reported an error. Check the target's disk, then import again";
    } else {
        chinese = "写入时出错。请检查目标磁盘后再导入";
        english = "an error while writing. Check the target's disk, then import again";
    }
    // The message names the file and ends with the engine's own text in brackets.
    throw ImportError("写入 " + path_ + " 失败：" + chinese + "。（" + what + "）",
                      "Writing " + path_ + " failed: " + english + ". (" + what + ")");
}

}  // namespace zemorix::import
