#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zemorix::store {

// The places the data may come from, first first. Each is one folder holding ktrx02.dat,
// ktrx03.dat and ktrx04.dat.
enum class DataPlace {
    Environment,  // ZEMORIX_DATA: for administrators and tests
    User,         // the user's own: $XDG_DATA_HOME/zemorix/DB
    System,       // for every user of the machine: /var/lib/zemorix/DB or /etc/zemorix/data-folder
    Sample,       // the sample DB beside the program
};

// The folders of the four places, as found on this machine (or given by a test). An empty
// folder stands for a place that is not set (no ZEMORIX_DATA, no home).
struct DataRoots {
    std::string environment;
    std::string user;
    std::string system;
    // Whether the system folder was named by the administrator (in /etc/zemorix/data-folder):
    // one named there must exist, as a folder that was never made is a mistake to report.
    bool systemNamed = false;
    // The program folder; the sample is its DB.
    std::string programFolder;

    // The four places of this process: ZEMORIX_DATA, $XDG_DATA_HOME (else $HOME/.local/share)
    // + "/zemorix/DB", the first line of `systemNameFile` (else /var/lib/zemorix/DB).
    static DataRoots OfThisMachine(const std::string& programFolder,
                                   const std::string& systemNameFile = kSystemNameFile);

    static constexpr const char* kSystemNameFile = "/etc/zemorix/data-folder";
    static constexpr const char* kSystemDefault = "/var/lib/zemorix/DB";

    std::string SampleFolder() const { return programFolder + "/DB"; }
    // The folder of a place ("" when it is not set).
    std::string FolderOf(DataPlace place) const;
};

// The folder the program reads, and where it lies.
struct DataFolder {
    DataPlace place = DataPlace::Sample;
    std::string folder;
};

// The place in the user's words: "用户自己的数据文件夹", …
std::string DescribePlace(DataPlace place);

// The first place whose folder exists. A folder that exists but cannot be read, is no folder,
// or lacks one of the three files is reported (StartupError, in Chinese: which folder, which
// file, what to do), never passed over for the next place; so is a ZEMORIX_DATA or a named
// system folder that does not exist. The sample is taken without checks of its own: opening
// it reports what is wrong there, as it always has.
DataFolder ChooseDataFolder(const DataRoots& roots);

// The three file names, in the order they are opened.
const std::vector<std::string>& DataFileNames();

// The folder beside `folder` that keeps the set it replaced ("DB.previous").
std::string PreviousSetFolder(const std::string& folder);

}  // namespace zemorix::store
