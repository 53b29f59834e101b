#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/data_folder.h"
#include "store/medical_databases.h"

namespace zemorix::app {

// Whose data folder an import writes: the user's own ("仅本人") or every user's of the machine
// ("本机所有用户").
enum class ImportScope { User, System };

// What the user asks of the import window.
struct ImportRequest {
    std::string source;   // the folder of ktrx02.dat, ktrx03.dat, ktrx04.dat
    std::string key;      // 20 hexadecimal digits, blanks allowed between them
    std::string keyFile;  // or a file holding the key
    ImportScope scope = ImportScope::User;
};

// The importer beside the program (a build), or in the package's bin folder beside its lib
// folder; "zemorix-import" to be found on the path otherwise.
std::string FindImporter(const std::string& programFolder);

// What is wrong with a request before anything runs, in the user's words ("" when nothing):
// no folder, a folder without the three files, a key that is not 20 hexadecimal digits.
std::string CheckRequest(const ImportRequest& request);

// The importer's arguments (after the program's own name) for an import into the scope's data
// folder, with its progress as lines for a program to read; and for bringing back the previous
// set.
std::vector<std::string> ImportArguments(const ImportRequest& request);
std::vector<std::string> RestoreArguments(ImportScope scope);

// Whether the scope's data folder can be replaced by this user: the nearest folder that exists
// on its way can be written.
bool CanWriteDataFolder(const std::string& folder);

// When the folder an import into `scope` writes is not the one this user's program reads (a
// place before it exists: ZEMORIX_DATA, or the user's own folder before every user's), the
// user's words for which folder is read instead and what to do ("" when the import is read).
std::string HiddenImportNote(const store::DataRoots& roots, ImportScope scope);

// One run of the importer, read from its output: where it is, and how it ended. The import
// window shows it; it knows nothing of processes.
class ImportRun {
  public:
    enum class Phase { Reading, Checking, Switching, Done, Failed, Cancelled };

    // A line of the importer's standard output ("progress …", "phase …", "done …") or error.
    void TakeOutputLine(const std::string& line);
    void TakeErrorLine(const std::string& line);
    // The importer has ended with `status`; `cancelled` when the user stopped it.
    void Finish(int status, bool cancelled);

    Phase CurrentPhase() const { return phase_; }
    bool Running() const {
        return phase_ == Phase::Reading || phase_ == Phase::Checking || phase_ == Phase::Switching;
    }
    // Whether a cancel can still leave the data as it was (not once the switch has begun).
    bool Cancellable() const { return phase_ == Phase::Reading || phase_ == Phase::Checking; }
    // How far, 0 to 1000 (rows read of all rows, then the checks).
    int Permille() const;
    // One line for the user: the file and table, tables and rows, and the time left.
    std::string ProgressText() const;
    // How it ended, for the user: the importer's own Chinese message on failure.
    std::string OutcomeText() const;
    const std::string& DataFolder() const { return folder_; }

  private:
    Phase phase_ = Phase::Reading;
    int tableNumber_ = 0;
    int tableCount_ = 0;
    std::uint64_t rowsDone_ = 0;
    std::uint64_t rowCount_ = 0;
    long secondsLeft_ = -1;
    std::string file_;
    std::string table_;
    std::string folder_;
    std::string message_;  // the first Chinese message the importer wrote
};

// The text of "关于": the program, the data in use (version, folder, files and their dates, row
// counts of the main tables) and where the user's settings are kept.
struct AboutFacts {
    std::string programVersion;
    std::string dataVersion;
    store::DataFolder origin;
    bool sample = false;
    std::vector<std::pair<std::string, std::string>> files;    // name, modification time
    std::vector<std::pair<std::string, long long>> rowCounts;  // what, rows
    std::string settingsFile;
};
std::string AboutText(const AboutFacts& facts);
// The facts of the databases open: their version, folder, files and row counts.
AboutFacts FactsOf(const store::MedicalDatabases& databases);

}  // namespace zemorix::app
