/*
 * Replaces whole data folders by renames in the target's parent folder, so a reader sees either
 * the old set or the new one. For names the three folders after the target. PrepareStaging checks
 * the parent folder, removes staging folders of dead imports and checks the free space.
 * WriteDerivedFiles then adds the full-text index to the staging folder, and SwitchIn moves it
 * into place. SwapWithPrevious brings back the previous set the same way. Each failure is thrown
 * as ImportError in Chinese and English.
 */
#include "import/data_switch.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "import/import_error.h"
#include "store/fulltext_index.h"

namespace zemorix::import {
namespace {

namespace fs = std::filesystem;

std::string Parent(const std::string& folder) {
    return fs::path(folder).parent_path().string();
}

bool Exists(const std::string& path) {
    std::error_code error;
    // symlink_status counts a dangling link as existing; an error counts as not found.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Both paths change places in one step; false where the file system cannot (then errno).
bool Exchange(const std::string& a, const std::string& b) {
    // RENAME_EXCHANGE needs both paths to exist.
    return ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

[[noreturn]] void SwitchFailed(const std::string& folder, int cause) {
    throw ImportError("无法切换数据文件夹 " + folder +
                          "：请确认对它所在的文件夹有写入权限后再试。正在使用的数据没有改变。（" +
                          std::strerror(cause) + "）",
                      "Cannot switch the data folder " + folder + ": " + std::strerror(cause) +
                          ". The data in use is unchanged.");
}

void Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        SwitchFailed(to, errno);
    }
}

// from and to change places; a file system without the exchange takes two renames, through a
// name beside them.
void Swap(const std::string& from, const std::string& to) {
    if (Exchange(from, to)) {
        return;
    }
    // EINVAL (the file system cannot exchange) or ENOSYS (the kernel lacks renameat2) fall back to
    // renames; any other error stops the switch.
    if (errno != EINVAL && errno != ENOSYS) {
        SwitchFailed(to, errno);
    }
    // Between the first two renames, no folder carries the target's name.
    const std::string aside = to + ".swapping";
    Rename(to, aside);
    Rename(from, to);
    Rename(aside, from);
}

void RemoveAll(const std::string& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace

DataSetFolders DataSetFolders::For(const std::string& target) {
    std::string base = target;
    // Trailing slashes are stripped but a lone "/" is kept: "/data/DB/" gives "/data/DB",
    // "/data/DB.previous" and "/data/DB.importing-4321".
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return {base, base + ".previous", base + ".importing-" + std::to_string(::getpid())};
}

std::uint64_t RoomNeeded(std::uint64_t sourceBytes) {
    // Texts shrink from UTF-16 to UTF-8, the indexes and the search's pairs grow: twice the
    // source, and some room to spare.
    return 2 * sourceBytes + (std::uint64_t{16} << 20);
}

void PrepareStaging(const DataSetFolders& folders, std::uint64_t bytesNeeded) {
    const std::string parent = Parent(folders.target);
    std::error_code error;
    fs::create_directories(parent, error);
    // Write and search permission on the parent are both needed to create and rename entries in
    // it.
    if (error || ::access(parent.c_str(), W_OK | X_OK) != 0) {
        const std::string cause = error ? error.message() : std::strerror(errno);
        throw ImportError("无法写入数据文件夹所在的位置 " + parent +
                              "：没有写入权限或无法建立。要为本机所有用户导入，请以管理员身份运行"
                              "（例如 sudo zemorix-import --system …），或改为只为自己导入。（" +
                              cause + "）",
                          "Cannot write where the data folder lies, " + parent + ": " + cause +
                              ". Import for all users as root (sudo), or for yourself only.");
    }
    // What an import that was killed left beside the target.
    const std::string stem = fs::path(folders.target).filename().string() + ".importing-";
    // If the folder cannot be listed, the error code makes the loop empty instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(parent, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(stem, 0) != 0 || entry.path() == folders.staging) {
            continue;
        }
        const long pid = std::strtol(name.c_str() + stem.size(), nullptr, 10);
        // The pid is read from the name: "DB.importing-4321" gives 4321. A name that does not
        // parse gives 0 and is removed. ESRCH means no such process. EPERM means a live process of
        // another user, whose folder is kept.
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) {
            RemoveAll(entry.path().string());
        }
    }
    // A staging folder left by an earlier process that had the same pid is cleared.
    RemoveAll(folders.staging);
    struct statvfs disk {};
    if (::statvfs(parent.c_str(), &disk) == 0) {
        // f_bavail counts the blocks free to unprivileged users. If statvfs fails, the space check
        // is skipped.
        const std::uint64_t free = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
        if (free < bytesNeeded) {
            // Needed space is rounded up to whole MiB: 216 MiB plus one byte shows as 217.
            const std::string need = std::to_string((bytesNeeded + (1 << 20) - 1) >> 20);
            const std::string have = std::to_string(free >> 20);
            throw ImportError("磁盘空间不足：导入需要约 " + need + " MB，" + parent +
                                  " 所在的磁盘只剩 " + have +
                                  " MB。请腾出磁盘空间后再导入。正在使用的数据没有改变。",
                              "Not enough room on the disk: the import needs about " + need +
                                  " MB, the disk of " + parent + " has " + have +
                                  " MB free. Free some space, then import again.");
        }
    }
}

void WriteDerivedFiles(const std::string& staging) {
    try {
        // The index is built from the staging folder's files and written into that same folder.
        store::WriteFullTextIndex(staging, staging + "/" + store::kFullTextFile);
    } catch (const std::exception& error) {
        throw ImportError(std::string("无法建立全文检索索引（") + error.what() +
                              "）。请确认目标磁盘有足够空间后再导入。",
                          std::string("Cannot build the full-text index (") + error.what() +
                              "). Make sure the target's disk has room, then import again.");
    }
}

void SwitchIn(const DataSetFolders& folders) {
    // The new set is synced before it becomes visible under the target's name.
    SyncFolder(folders.staging);
    // The set kept from before goes: only the one in use now is kept.
    RemoveAll(folders.previous);
    if (Exists(folders.target)) {
        Swap(folders.staging, folders.target);
        // After the exchange, the staging name holds the replaced set, which becomes the previous
        // one.
        Rename(folders.staging, folders.previous);
    } else {
        Rename(folders.staging, folders.target);
    }
    // Syncing the parent makes the renames durable.
    SyncFolder(Parent(folders.target));
}

void SwapWithPrevious(const DataSetFolders& folders) {
    const bool current = Exists(folders.target);
    const bool previous = Exists(folders.previous);
    if (current && previous) {
        Swap(folders.previous, folders.target);
    } else if (current) {
        Rename(folders.target, folders.previous);
    } else if (previous) {
        Rename(folders.previous, folders.target);
    } else {
        throw ImportError("没有可以恢复的上一版数据：" + folders.previous +
                              " 不存在。只有导入过数据之后，才能恢复导入前的数据。",
                          "There is no previous data set to bring back: " + folders.previous +
                              " does not exist.");
    }
    SyncFolder(Parent(folders.target));
}

}  // namespace zemorix::import
