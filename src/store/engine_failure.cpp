#include "store/engine_failure.h"

#include "store/read_only_vfs.h"

namespace zemorix::store {
namespace {

constexpr const char* kReinstall = "请重新安装数据库文件，或用 zemorix-import 重新导入原始数据库。";

std::string FileName(sqlite3* db) {
    const char* file = sqlite3_db_filename(db, "main");
    return file != nullptr && *file != '\0' ? std::string(file) + " " : "";
}

}  // namespace

std::string DescribeEngineFailure(sqlite3* db, int rc) {
    const std::string message = sqlite3_errmsg(db);
    // A file replaced under the running program: what was read before and what would be read
    // now belong to different files, so nothing more is read from it.
    if (ChangedSinceOpened(db)) {
        return "数据库文件 " + FileName(db) +
               "在程序运行时被改动或替换，已不能继续读取。请关闭程序后重新启动。（" + message +
               "）";
    }
    const int code = rc & 0xFF;
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_IOERR) {
        // A damaged page only shows when a query reaches it, after start-up's checks.
        return "数据库文件 " + FileName(db) + "已损坏（" + message + "）。" + kReinstall;
    }
    if (code == SQLITE_NOMEM) {
        return "内存不足，查询没有完成。请关闭其他程序后重试。（" + message + "）";
    }
    if (code == SQLITE_INTERRUPT) {
        return "查询被中断。请重试。（" + message + "）";
    }
    return "数据库无法执行这次查询，请换一个词再试；如果每次都出现，" + std::string(kReinstall) +
           "（" + message + "）";
}

std::string DescribeOpenFailure(const std::string& engineMessage) {
    return "数据库引擎无法打开或读取这个文件。请确认文件存在、可以读取，并且路径没有超过系统的长度"
           "限制；" +
           std::string(kReinstall) + "（" + engineMessage + "）";
}

}  // namespace zemorix::store
