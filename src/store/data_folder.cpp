/*
 * Picks the folder the program reads its three database files from, and turns every reason a
 * folder cannot be used into a Chinese StartupError naming the folder, its place and what to do.
 * DataRoots::OfThisMachine gathers the candidate folders from the environment, the home directory
 * and the administrator's name file. ChooseDataFolder then tries the places in the order
 * Environment, User, System, Sample: Exists decides whether a place is present, and CheckFolder
 * rejects a present but unusable one. The sample folder is returned without checks.
 */
#include "store/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "store/store_error.h"

namespace zemorix::store {
namespace {

// An unset variable and one set to an empty value both give "", which callers read as "not set".
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The folder followed by its place in the user's words in full-width brackets, e.g.
// "/var/lib/zemorix/DB（本机所有用户的数据文件夹）".
std::string Label(const DataRoots& roots, DataPlace place) {
    return roots.FolderOf(place) + "（" + DescribePlace(place) + "）";
}

// The system's own words for an errno value, in brackets after ours.
std::string SystemWords(int error) {
    return "（" + std::string(std::strerror(error)) + "）";
}

// EACCES and EPERM are told as missing read permission; any other errno gets the general wording,
// and SystemWords adds the system's own text.
std::string NoAccessCause(int error) {
    return error == EACCES || error == EPERM ? "没有读取权限" : "系统无法读取它";
}

constexpr const char* kOrSetAside =
    "若不再用这个文件夹，请把它删除或改名，程序就会使用下一个数据来源。";

// A folder that exists: readable, and with its three files readable.
void CheckFolder(const DataRoots& roots, DataPlace place) {
    const std::string folder = roots.FolderOf(place);
    struct stat status {};
    // stat follows symlinks, so a link to a folder passes; errno is saved at once because building
    // the message may change it.
    if (::stat(folder.c_str(), &status) != 0) {
        const int error = errno;
        throw StartupError("无法读取数据文件夹 " + Label(roots, place) + "：" +
                           NoAccessCause(error) + "。请让管理员给它和它上面的文件夹加上读取权限。" +
                           kOrSetAside + SystemWords(error));
    }
    if (!S_ISDIR(status.st_mode)) {
        throw StartupError("数据来源 " + Label(roots, place) +
                           " 不是文件夹。请把它换成存放 ktrx02.dat、ktrx03.dat、ktrx04.dat "
                           "的文件夹。" +
                           kOrSetAside);
    }
    // The folder must be both listable and enterable (R_OK | X_OK) for the files inside it to be
    // opened.
    if (::access(folder.c_str(), R_OK | X_OK) != 0) {
        const int error = errno;
        throw StartupError("无法读取数据文件夹 " + Label(roots, place) + "：" +
                           NoAccessCause(error) + "。请让管理员给这个文件夹加上读取权限。" +
                           kOrSetAside + SystemWords(error));
    }
    // Files are checked in DataFileNames order, and the first problem stops the check; a missing
    // file (ENOENT) gets its own advice to copy or re-import, and other stat failures are reported
    // as unreadable.
    for (const std::string& name : DataFileNames()) {
        const std::string file = folder + "/" + name;
        if (::stat(file.c_str(), &status) != 0) {
            const int error = errno;
            if (error == ENOENT) {
                throw StartupError("数据文件夹 " + Label(roots, place) + " 中缺少数据库文件 " +
                                   name +
                                   "。请把完整的三个文件 ktrx02.dat、ktrx03.dat、ktrx04.dat "
                                   "放入这个文件夹，或用菜单中的“导入数据”重新导入原始数据。" +
                                   kOrSetAside);
            }
            throw StartupError("无法读取数据文件夹 " + Label(roots, place) + " 中的 " + name +
                               "：" + NoAccessCause(error) + "。请让管理员给它加上读取权限。" +
                               SystemWords(error));
        }
        // A directory bearing a file's name would pass the access check below, so it is refused
        // here.
        if (S_ISDIR(status.st_mode)) {
            throw StartupError("数据文件夹 " + Label(roots, place) + " 中的 " + name +
                               " 是一个文件夹，不是数据库文件。请放入真正的数据库文件，或用菜单中"
                               "的“导入数据”重新导入原始数据。");
        }
        if (::access(file.c_str(), R_OK) != 0) {
            const int error = errno;
            throw StartupError("无法读取数据文件夹 " + Label(roots, place) + " 中的 " + name +
                               "：" + NoAccessCause(error) + "。请让管理员给它加上读取权限。" +
                               SystemWords(error));
        }
    }
}

// Whether anything stands at the path; a path that cannot even be looked at counts as there,
// so that CheckFolder reports it.
bool Exists(const std::string& folder) {
    struct stat status {};
    // lstat does not follow the last link, so a dangling symlink counts as present and
    // CheckFolder's stat then reports it.
    if (::lstat(folder.c_str(), &status) == 0) {
        return true;
    }
    // Only "no such entry" and "a part of the path is a file" mean nothing is there; EACCES, ELOOP
    // and the like count as present.
    return errno != ENOENT && errno != ENOTDIR;
}

}  // namespace

DataRoots DataRoots::OfThisMachine(const std::string& programFolder,
                                   const std::string& systemNameFile) {
    DataRoots roots;
    roots.programFolder = programFolder;
    roots.environment = Environment("ZEMORIX_DATA");
    std::string dataHome = Environment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and is ignored, as the base directory rules say.
    if (dataHome.empty() || dataHome.front() != '/') {
        const std::string home = Environment("HOME");
        // With neither XDG_DATA_HOME nor HOME set, the user place stays "" and ChooseDataFolder
        // skips it.
        dataHome = home.empty() ? "" : home + "/.local/share";
    }
    roots.user = dataHome.empty() ? "" : dataHome + "/zemorix/DB";
    roots.system = kSystemDefault;
    struct stat status {};
    // The file's presence alone sets systemNamed; if it cannot be read, the line stays empty and
    // ChooseDataFolder reports that instead of falling back to the default.
    if (::stat(systemNameFile.c_str(), &status) == 0) {
        roots.systemNamed = true;
        std::ifstream file(systemNameFile);
        std::string line;
        std::getline(file, line);
        // " /srv/zx/DB/ \r" loses '\r', ' ' and '/' here, then its leading space below, giving
        // "/srv/zx/DB"; a line of only "/" becomes empty.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '/')) {
            line.pop_back();
        }
        size_t start = 0;
        while (start < line.size() && line[start] == ' ') {
            ++start;
        }
        roots.system = line.substr(start);
    }
    return roots;
}

std::string DataRoots::FolderOf(DataPlace place) const {
    switch (place) {
        case DataPlace::Environment:
            return environment;
        case DataPlace::User:
            return user;
        case DataPlace::System:
            return system;
        case DataPlace::Sample:
            return SampleFolder();
    }
    return {};
}

std::string DescribePlace(DataPlace place) {
    switch (place) {
        case DataPlace::Environment:
            return "环境变量 ZEMORIX_DATA 指定的数据文件夹";
        case DataPlace::User:
            return "用户自己的数据文件夹";
        case DataPlace::System:
            return "本机所有用户的数据文件夹";
        case DataPlace::Sample:
            return "程序自带的示例数据";
    }
    return {};
}

const std::vector<std::string>& DataFileNames() {
    static const std::vector<std::string> names = {"ktrx02.dat", "ktrx03.dat", "ktrx04.dat"};
    return names;
}

// "/data/DB/" gives "/data/DB.previous"; a lone "/" is kept, giving "/.previous".
std::string PreviousSetFolder(const std::string& folder) {
    std::string base = folder;
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base + ".previous";
}

DataFolder ChooseDataFolder(const DataRoots& roots) {
    // A set ZEMORIX_DATA is final: it must exist and pass the checks, or start-up fails without
    // trying the next place.
    if (!roots.environment.empty()) {
        if (!Exists(roots.environment)) {
            throw StartupError("环境变量 ZEMORIX_DATA 指定的数据文件夹 " + roots.environment +
                               " 不存在。请改正这个环境变量，或删除它以使用通常的数据文件夹。");
        }
        CheckFolder(roots, DataPlace::Environment);
        return {DataPlace::Environment, roots.environment};
    }
    if (!roots.user.empty() && Exists(roots.user)) {
        CheckFolder(roots, DataPlace::User);
        return {DataPlace::User, roots.user};
    }
    // Checked before Exists so that an empty name file is reported as such, not as a missing
    // folder "".
    if (roots.systemNamed && roots.system.empty()) {
        throw StartupError(std::string("无法从 ") + DataRoots::kSystemNameFile +
                           " 读出本机所有用户的数据文件夹（文件是空的或无法读取）。请管理员在这个"
                           "文件的第一行写上数据文件夹的路径，或删除这个文件。");
    }
    if (Exists(roots.system)) {
        CheckFolder(roots, DataPlace::System);
        return {DataPlace::System, roots.system};
    }
    // Only the unnamed default may be absent and lead on to the sample.
    if (roots.systemNamed) {
        throw StartupError(std::string(DataRoots::kSystemNameFile) + " 指定的数据文件夹 " +
                           roots.system +
                           " 不存在或无法访问（网络共享可能没有连接）。请检查网络共享是否已挂载，"
                           "或请管理员改正这个文件。");
    }
    return {DataPlace::Sample, roots.SampleFolder()};
}

}  // namespace zemorix::store
