#pragma once

#include <cstdint>
#include <string>

namespace zemorix::import {

// A data folder that an import replaces as a whole: the new set is written into a folder
// beside it and takes its place in one rename, and the set it replaced is kept beside it once,
// so that it can be brought back by the same kind of rename.
struct DataSetFolders {
    std::string target;    // the data folder the program reads ("…/zemorix/DB")
    std::string previous;  // the set it replaced ("…/zemorix/DB.previous")
    std::string staging;   // where this import writes ("…/zemorix/DB.importing-PID")

    static DataSetFolders For(const std::string& target);
};

// Ready to write: the folder that holds the target exists and can be written, what a killed
// import left beside the target is gone, and the disk holds `bytesNeeded` more. Throws
// ImportError saying what is wrong with the target and what to do.
void PrepareStaging(const DataSetFolders& folders, std::uint64_t bytesNeeded);

// The room an import of sources of `sourceBytes` needs on the target's disk.
std::uint64_t RoomNeeded(std::uint64_t sourceBytes);

// What is derived from the three new files and must lie beside them is written here, into the
// staging folder, after the files are complete and checked and before the switch.
void WriteDerivedFiles(const std::string& staging);

// The switch: the staging folder becomes the target in one rename (an exchange when a target
// exists), the set it replaced becomes the previous one, and an older previous set goes.
// Throws ImportError.
void SwitchIn(const DataSetFolders& folders);

// "恢复上一版数据": the previous set and the set in use change places in one rename. Without a
// previous set, the set in use is put aside as the previous one (the program then reads the
// next place, as before the import); without a set in use, the previous one comes back. Throws
// ImportError when there is neither.
void SwapWithPrevious(const DataSetFolders& folders);

}  // namespace zemorix::import
