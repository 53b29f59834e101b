/*
 * Converts Jet source files into SQLite targets: either the program's three databases or any
 * single file. Both entry points build Jobs (source path, opened JetFile, PendingFile target and,
 * for the program's set, its database). RunJobs then validates, copies each table row by row while
 * reporting progress, and adds indexes, meta rows and search data for program databases. It may
 * reopen the set as the program would, and only then renames every temporary file to its final
 * name. Source lookup, the existing-target refusal, header checks and the meta clash all come
 * before anything is written; an exception before the commit loop leaves only temporaries, which
 * PendingFile destructors delete.
 */
#include "import/importer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>

#include "import/import_error.h"
#include "import/import_progress.h"
#include "import/jet_file.h"
#include "import/key_check.h"
#include "import/sqlite_target.h"
#include "sampledb/table_schema.h"
#include "store/ascii_case.h"
#include "store/connection_string.h"
#include "store/field_decoder.h"
#include "store/initial_list.h"
#include "store/list_copy.h"
#include "store/medical_databases.h"
#include "store/required_schema.h"
#include "store/search_grams.h"
#include "store/store_error.h"

namespace zemorix::import {
namespace {

namespace fs = std::filesystem;
using store::EqualsIgnoringAsciiCase;

// A target written under a temporary name beside its final one: the program never finds a
// half-written file where it looks, and a failed import leaves nothing behind.
class PendingFile {
  public:
    // The temporary is the target's full path with kPendingSuffix appended, so "/data/ktrx02.dat"
    // is written as "/data/ktrx02.dat.importing" in the same folder, which lets the later rename
    // stay within one file system.
    explicit PendingFile(fs::path target)
        : target_(std::move(target)), temporary_(target_.string() + kPendingSuffix) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);  // a failure shows when the file is created
    }
    // Runs whenever a Job is destroyed, including while an ImportError unwinds the jobs vector, so
    // an import that fails after writing still removes its partial file.
    ~PendingFile() {
        if (!committed_) {
            std::error_code ignored;
            fs::remove(temporary_, ignored);
        }
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const fs::path& temporary() const { return temporary_; }
    const fs::path& target() const { return target_; }

    // If fs::rename throws, committed_ stays false and the destructor still removes the temporary;
    // once set, the file at the final name is left alone.
    void Commit() {
        fs::rename(temporary_, target_);  // replaces an old file in one step
        committed_ = true;
    }

  private:
    fs::path target_;
    fs::path temporary_;
    bool committed_ = false;
};

// Flushes the folder entry itself, so the renames that gave the targets their final names survive
// a crash; a folder that cannot be opened is passed over without an error.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file of that name, or one whose name differs only in case (files copied from Windows).
fs::path FindSource(const fs::path& folder, const std::string& name) {
    // With an error code, a failed status call sets it instead of throwing; only not_found is
    // reported here, and other failures fall through to the directory iteration below, which
    // reports them with their message.
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (status.type() == fs::file_type::not_found) {
        throw ImportError("找不到原始数据库所在的文件夹 " + folder.string() +
                              "。请选择存放 ktrx02.dat、ktrx03.dat、ktrx04.dat 的文件夹。",
                          "Source folder not found: " + folder.string() + ".");
    }
    // A non-directory is refused only when status succeeded, since on error the type cannot be
    // trusted.
    if (!error && status.type() != fs::file_type::directory) {
        throw ImportError(folder.string() +
                              " 是一个文件，不是文件夹。请选择存放 ktrx02.dat、ktrx03.dat、"
                              "ktrx04.dat 的文件夹。",
                          folder.string() + " is a file, not the folder of the three databases.");
    }
    // The exact spelling is tried first so the common case needs no directory scan.
    if (fs::exists(folder / name, error)) {
        return folder / name;
    }
    // Otherwise every entry is compared ignoring ASCII case, so "KTRX02.DAT" is accepted for
    // "ktrx02.dat"; the first match in iteration order is returned.
    fs::directory_iterator entries(folder, error);
    if (error) {
        throw ImportError(
            "无法读取文件夹 " + folder.string() + "，请确认对它有读取权限后再导入。（" +
                error.message() + "）",
            "Cannot read the source folder " + folder.string() + ": " + error.message() + ".");
    }
    for (const fs::directory_entry& entry : entries) {
        if (EqualsIgnoringAsciiCase(entry.path().filename().string(), name)) {
            return entry.path();
        }
    }
    const std::string path = (folder / name).string();
    throw ImportError("文件夹 " + folder.string() + " 中没有 " + name +
                          "。请选择存放全部三个原始数据库文件 ktrx02.dat、ktrx03.dat、ktrx04.dat "
                          "的文件夹。",
                      "Source file not found: " + path + ".");
}

// The folder the targets go to; its failure is the target's, not the source's.
void CreateTargetFolder(const fs::path& folder) {
    // create_directories also succeeds when the folder already exists, so only a real failure such
    // as a missing write permission reaches the throw.
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        throw ImportError("无法建立目标文件夹 " + folder.string() +
                              "：请确认对它上面的文件夹有写入权限（或选择另一个位置）后再导入。（" +
                              error.message() + "）",
                          "Cannot create the target folder " + folder.string() + ": " +
                              error.message() + ". Make sure its parent is writable.");
    }
}

// Called before the PendingFile exists, so neither check sees the temporary name.
void RefuseExisting(const fs::path& source, const fs::path& target, const ImportOptions& options) {
    std::error_code error;
    // Not even --force may put a converted file in place of the original it was read from.
    if (fs::equivalent(source, target, error)) {
        throw ImportError("目标文件 " + target.string() +
                              " 就是源文件本身，不能覆盖原始数据库。请另选一个目标文件夹。",
                          "The target " + target.string() +
                              " is the source file itself; the original is never overwritten.");
    }
    // --force lifts only this existence check; the identity check above still applies.
    if (!options.force && fs::exists(target, error)) {
        throw ImportError(
            "目标文件已存在：" + target.string() + "。要替换它，请加 --force。",
            "The target " + target.string() + " exists already; add --force to replace it.");
    }
}

// Local time to the minute, for the data version text; "?" when the file cannot be stat'ed.
std::string ModificationTime(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        return "?";
    }
    std::tm local{};
    localtime_r(&status.st_mtime, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M", &local);
    return text.data();
}

// Case-insensitive lookup in the program's schemas; nullptr for a table the program does not know,
// which turns off PINYIN columns and encoded-text sampling for that table.
const sampledb::TableSchema* ProgramTable(std::string_view database, const std::string& table) {
    for (const sampledb::TableSchema* schema : sampledb::TablesOf(database)) {
        if (EqualsIgnoringAsciiCase(schema->name, table)) {
            return schema;
        }
    }
    return nullptr;
}

// True only when the program's schema marks the column as pinyin; a null schema, as for a plain
// Jet file, gives false for every column.
bool IsPinyinColumn(const sampledb::TableSchema* schema, const std::string& column) {
    if (schema == nullptr) {
        return false;
    }
    for (const sampledb::ColumnSchema& known : schema->columns) {
        if (known.pinyin && EqualsIgnoringAsciiCase(known.name, column)) {
            return true;
        }
    }
    return false;
}

// The name as the source spells it, which may differ in case from the program's.
const std::string* FindName(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& candidate : names) {
        if (EqualsIgnoringAsciiCase(candidate, name)) {
            return &candidate;
        }
    }
    return nullptr;
}

bool HasName(const std::vector<std::string>& names, const std::string& name) {
    return FindName(names, name) != nullptr;
}

// One source file on its way to one target file.
struct Job {
    fs::path source;
    std::unique_ptr<JetFile> jet;
    std::unique_ptr<PendingFile> target;
    std::string database;  // "ktrx02" ...; empty for a file imported as it is
    std::optional<store::Database> program;
};

// Opens every table only to read the row count its definition records; the totals are added to
// what the caller passes, which starts at zero, and feed the progress line's estimate.
void CountWork(const std::vector<Job>& jobs, int& tables, std::uint64_t& rows) {
    for (const Job& job : jobs) {
        for (const std::string& name : job.jet->TableNames()) {
            rows += job.jet->OpenTable(name)->RecordedRows();
            ++tables;
        }
    }
}

// Texts of encoded columns as the source holds them, to see whether the key reads them.
struct EncodedSamples {
    // Caps the samples across all tables and files, so sampling stops costing anything once 80
    // texts are held.
    static constexpr size_t kWanted = 80;
    std::vector<std::string> texts;
    std::string where;  // the first table they come from
};

// Takes at most the first non-empty string value of an encoded column in each row, in column
// order; nothing is taken from tables the program does not know or once the cap is reached.
void CollectEncoded(const sampledb::TableSchema* schema, const std::vector<JetColumn>& columns,
                    const std::vector<JetValue>& row, const std::string& where,
                    EncodedSamples& samples) {
    if (schema == nullptr || samples.texts.size() >= EncodedSamples::kWanted) {
        return;
    }
    for (size_t at = 0; at < columns.size() && at < row.size(); ++at) {
        const sampledb::ColumnSchema* column = schema->Find(columns[at].name);
        const auto* text = std::get_if<std::string>(&row[at]);
        if (column != nullptr && column->encoded && text != nullptr && !text->empty()) {
            if (samples.texts.empty()) {
                samples.where = where;
            }
            samples.texts.push_back(*text);
            return;  // one a row, so that they come from many rows
        }
    }
}

// Throws when the verdict says the sampled texts do not decode readably; the message names the
// table the first sample came from.
void CheckKeyReadsTheTexts(const EncodedSamples& samples, const store::DecoderKey& key) {
    const KeyVerdict verdict = JudgeDecoderKey(samples.texts, key);
    if (!verdict.readable) {
        throw ImportError(
            "解码密钥不对：用这个密钥解出的正文无法阅读（" + samples.where + "，" + verdict.why +
                "）。请核对随数据提供的 20 位解码密钥（或密钥文件）后重新导入。正在使用的数据没有"
                "改变。",
            "Wrong decoder key: the texts of " + samples.where +
                " it decodes are unreadable. Check the 20-digit key that came with the data, then "
                "import again. The data in use is unchanged.");
    }
}

// Creates each target table with the source's column names and types, flags the program's PINYIN
// columns, streams the rows, and refuses a table whose read count differs from its recorded count.
void CopyTables(const Job& job, SqliteTarget& target, ImportProgress& progress,
                ImportSummary& summary, EncodedSamples& samples) {
    const std::string label = job.source.filename().string();
    for (const std::string& name : job.jet->TableNames()) {
        const std::unique_ptr<JetTable> table = job.jet->OpenTable(name);
        const sampledb::TableSchema* schema =
            job.database.empty() ? nullptr : ProgramTable(job.database, name);
        std::vector<TargetColumn> columns;
        for (const JetColumn& column : table->columns()) {
            columns.push_back({column.name, column.sqlType, IsPinyinColumn(schema, column.name)});
        }
        // The table is created before its rows are read, so an empty source table still yields an
        // empty target table.
        target.CreateTable(name, columns);
        progress.StartTable(label, name);
        // One row vector is reused for every Next call, which overwrites it completely each time.
        std::vector<JetValue> row;
        std::uint64_t rows = 0;
        const std::string where = label + " " + name;
        while (table->Next(row)) {
            CollectEncoded(schema, table->columns(), row, where, samples);
            target.Insert(row);
            ++rows;
            progress.AddRow();
        }
        // libmdb passes over rows it cannot place; a shortfall means lost rows, not success.
        if (rows != table->RecordedRows()) {
            throw ImportError(
                "无法完整读取 " + job.source.string() + " 中的表 " + name + "：只读出 " +
                    std::to_string(rows) + " 行，表定义记录为 " +
                    std::to_string(table->RecordedRows()) +
                    " 行。文件可能已损坏，可先在 Access 中“压缩和修复”后再导入。",
                "Cannot read all of table " + name + " in " + job.source.string() + ": read " +
                    std::to_string(rows) + " rows, its definition records " +
                    std::to_string(table->RecordedRows()) +
                    ". The file may be damaged; try Compact and Repair in Access first.");
        }
        // A table enters the summary only after its count has matched, so the summary lists
        // complete tables only.
        summary.tables.push_back({label, name, rows});
        summary.rows += rows;
    }
}

// The lenient form of RequireProgramTables, used when checkAsTheProgram is off: a missing table or
// a missing PINYIN column becomes a warning instead of stopping the import.
void WarnAboutMissingProgramColumns(const Job& job, ImportSummary& summary) {
    const std::string label = job.source.filename().string();
    for (const sampledb::TableSchema* schema : sampledb::TablesOf(job.database)) {
        // The import writes meta itself, and a source that already has one is refused earlier, so
        // it is never expected in the source.
        if (schema->name == "meta") {
            continue;
        }
        const std::string* table = FindName(job.jet->TableNames(), schema->name);
        if (table == nullptr) {
            summary.warnings.push_back(label + " 中没有本程序读取的表 " + schema->name + " / " +
                                       label + " has no table " + schema->name +
                                       ", which the program reads");
            continue;
        }
        std::vector<std::string> present;
        const std::unique_ptr<JetTable> opened = job.jet->OpenTable(*table);
        for (const JetColumn& column : opened->columns()) {
            present.push_back(column.name);
        }
        for (const sampledb::ColumnSchema& column : schema->columns) {
            if (column.pinyin && !HasName(present, column.name)) {
                summary.warnings.push_back(label + " 的表 " + schema->name +
                                           " 中没有按名称排序的列 " + column.name + " / table " +
                                           schema->name + " in " + label + " has no column " +
                                           column.name + ", which the program orders by");
            }
        }
    }
}

// Every table and column the program reads, in the source before anything is written: a set
// that lacks one would only be refused at the end, after the whole copy.
void RequireProgramTables(const Job& job) {
    // The full path is used here, unlike the file name used for labels elsewhere.
    const std::string label = job.source.string();
    for (const store::RequiredTable& required : store::RequiredTables()) {
        // RequiredTables covers all three databases; each job checks only the entries for its own.
        if (required.database != *job.program) {
            continue;
        }
        const std::string name(required.name);
        const std::string* table = FindName(job.jet->TableNames(), name);
        if (table == nullptr) {
            throw ImportError(
                label + " 中缺少本程序需要的表 " + name +
                    "：它不是本程序的原始数据库，或是不完整的副本。请确认选择的是随数据"
                    "提供的原始数据库文件。正在使用的数据没有改变。",
                label + " lacks the table " + name +
                    ", which the program reads: it is not the program's original "
                    "database, or an incomplete copy. The data in use is unchanged.");
        }
        // Column names as the source spells them, matched below ignoring ASCII case.
        std::vector<std::string> present;
        const std::unique_ptr<JetTable> opened = job.jet->OpenTable(*table);
        for (const JetColumn& column : opened->columns()) {
            present.push_back(column.name);
        }
        for (std::string_view column : required.columns) {
            if (!HasName(present, std::string(column))) {
                throw ImportError(
                    label + " 的表 " + name + " 中缺少本程序需要的列 " + std::string(column) +
                        "：它不是本程序的原始数据库，或是另一版本。请确认选择的是随数据"
                        "提供的原始数据库文件。正在使用的数据没有改变。",
                    "Table " + name + " in " + label + " lacks the column " + std::string(column) +
                        ", which the program reads. The data in use is unchanged.");
            }
        }
        // Some columns are read by position, not by name, so the count matters too: a table with
        // 10 columns fails a requirement of 12 even if every named column is present.
        if (static_cast<int>(present.size()) < required.positionalColumns) {
            throw ImportError(
                label + " 的表 " + name + " 只有 " + std::to_string(present.size()) +
                    " 列，少于本程序按位置读取的 " + std::to_string(required.positionalColumns) +
                    " 列。请确认选择的是随数据提供的原始数据库文件。正在使用的数据没有"
                    "改变。",
                "Table " + name + " in " + label + " has only " + std::to_string(present.size()) +
                    " columns; the program reads " + std::to_string(required.positionalColumns) +
                    " by position.");
        }
    }
}

// Runs after the copy, on the same target: indexes first, then the meta table built from the
// program's schema and filled with name and value pairs.
void WriteProgramAdditions(const Job& job, SqliteTarget& target, const std::string& decoderKey,
                           const std::string& dataVersion, ImportSummary& summary) {
    const std::string label = job.source.filename().string();
    for (const std::string& statement : sampledb::IndexStatements(job.database)) {
        // An index that fails is recorded as a warning with its statement and error; the import
        // goes on without it.
        const std::string error = target.TryExecute(statement);
        if (!error.empty()) {
            summary.warnings.push_back(label + " 未建立索引 / index not created: " + statement +
                                       " (" + error + ")");
        }
    }
    const sampledb::TableSchema* meta = ProgramTable(job.database, "meta");
    target.Execute(meta->CreateStatement());
    // Every following Insert goes to meta, replacing whatever table the copy was inserting into.
    target.PrepareInsert(meta->name, meta->columns.size());
    target.Insert({std::string("password"), std::string(store::DatabasePassword(*job.program))});
    // The two databases with encoded columns carry the key that decodes them.
    if (*job.program != store::Database::Info) {
        target.Insert({std::string("decoder_key"), decoderKey});
    }
    target.Insert({std::string("data_version"), dataVersion});
    // What every build records: the name comparison that the PINYIN indexes were built with.
    for (const sampledb::MetaRow& row : sampledb::BuildMetaRows()) {
        target.Insert({row.name, row.value});
    }
}

// Points at the temporary file, so the check opens the newly written database and not the one in
// use under the final name.
std::string ConnectionStringOf(const Job& job) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + job.target->temporary().string() +
           ";Jet OLEDB:Database password=" + std::string(store::DatabasePassword(*job.program)) +
           ";Persist Security Info=False";
}

// Opens the new set as the program will, with all its start-up checks: a set it would refuse
// must not replace the databases it reads now.
void CheckAsTheProgram(const std::vector<Job>& jobs) {
    // Reads jobs 0, 1 and 2, so it needs the three jobs in the Disease, Drug, Info order
    // ImportProgramDatabases builds; the store object is discarded at once, and only its start-up
    // checks matter.
    try {
        store::MedicalDatabases databases(ConnectionStringOf(jobs[0]), ConnectionStringOf(jobs[1]),
                                          ConnectionStringOf(jobs[2]));
    } catch (const store::StartupError& error) {
        throw ImportError(std::string("导入的数据库本程序无法打开，目标未被改动：") + error.what() +
                              " 请确认选择的是随数据提供的原始数据库和它的解码密钥。",
                          std::string("The program would not open the imported databases, so the "
                                      "targets were left as they were: ") +
                              error.what());
    }
}

// Order: count the work, validate every program source, copy and finish each target, optionally
// check the set as the program, then commit all targets and sync their folder.
void RunJobs(std::vector<Job>& jobs, const std::optional<store::DecoderKey>& key,
             const ImportOptions& options, ImportSummary& summary) {
    // Empty when no key was given, as for ImportJetFile, which writes no meta table.
    const std::string decoderKey = key ? store::DecoderKeyToHex(*key) : "";
    const auto start = std::chrono::steady_clock::now();
    int tableCount = 0;
    std::uint64_t rowCount = 0;
    CountWork(jobs, tableCount, rowCount);

    // Starts with a fixed prefix, then each source as "NAME TIME"; the first follows a space and
    // the rest follow a full-width comma, giving "原始数据 NAME TIME，NAME TIME，NAME TIME" for the
    // three program files.
    std::string dataVersion = "原始数据";
    for (const Job& job : jobs) {
        // file_size without an error code throws on failure.
        summary.sourceBytes += fs::file_size(job.source);
        dataVersion += (&job == &jobs.front() ? " " : "，") + job.source.filename().string() + " " +
                       ModificationTime(job.source);
        // Every source is validated before the progress line starts and before any target is
        // opened, so a missing table fails before any copying.
        if (job.program) {
            if (options.checkAsTheProgram) {
                RequireProgramTables(job);
            } else {
                WarnAboutMissingProgramColumns(job, summary);
            }
        }
    }

    ImportProgress progress(options.progress, tableCount, rowCount, options.machineProgress);
    EncodedSamples samples;
    for (Job& job : jobs) {
        // Writes only to the temporary path; the final name is untouched until the commit loop.
        SqliteTarget target(job.target->temporary().string());
        CopyTables(job, target, progress, summary, samples);
        // The key is judged on the first file's texts, before the others are read.
        if (key && options.checkAsTheProgram) {
            CheckKeyReadsTheTexts(samples, *key);
        }
        if (job.program) {
            WriteProgramAdditions(job, target, decoderKey, dataVersion, summary);
            // The search's character pairs; without them the search reads the tables.
            target.Finish([&job, &summary](sqlite3* db) {
                try {
                    store::WriteSearchGrams(db, job.database);
                    store::WriteListCopies(db, job.database);
                    // Only the ktrx03 database gets the initial list.
                    if (job.database == "ktrx03") {
                        store::WriteInitialList(db);
                    }
                } catch (const std::exception& error) {
                    sqlite3_exec(db, "ROLLBACK; BEGIN", nullptr, nullptr, nullptr);
                    summary.warnings.push_back(
                        job.source.filename().string() +
                        " 未建立搜索索引 / no search pairs: " + error.what());
                }
            });
        } else {
            target.Finish();
        }
    }
    // Clears the progress line before the check phase.
    progress.Finish();
    // Only ImportProgramDatabases sets program, so a plain Jet file skips this check.
    if (jobs.front().program && options.checkAsTheProgram) {
        progress.Phase("check");
        CheckAsTheProgram(jobs);
    }
    // Only now, with every file complete, do the targets take their final names.
    for (Job& job : jobs) {
        job.target->Commit();
    }
    // The three targets share one folder, so syncing the first target's parent covers them all.
    if (!jobs.empty()) {
        SyncFolder(jobs.front().target->target().parent_path());
    }
    // Counts from before the work count, so the scan and checks are included in the time.
    summary.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Validates the key, locates the three sources and refuses existing targets, opens every source as
// Jet, creates the target folder, and only then runs the copy.
ImportSummary ImportProgramDatabases(const std::string& sourceFolder,
                                     const std::string& targetFolder,
                                     const std::string& decoderKeyHex,
                                     const ImportOptions& options) {
    if (decoderKeyHex.empty()) {
        throw ImportError(
            "需要用 --decoder-key 给出字段解码密钥（20 位十六进制数字）：没有它本程序无法打开 "
            "ktrx02.dat 和 ktrx03.dat。",
            "The field decoder key is required (--decoder-key, 20 hexadecimal digits): the "
            "program cannot open ktrx02.dat and ktrx03.dat without it.");
    }
    // Gives nullopt for anything that is not a valid key; the message states that this means
    // exactly 20 hexadecimal digits.
    const std::optional<store::DecoderKey> key = store::ParseDecoderKey(decoderKeyHex);
    if (!key) {
        throw ImportError(
            "解码密钥必须正好是 20 位十六进制数字：" + decoderKeyHex,
            "The decoder key must be exactly 20 hexadecimal digits: " + decoderKeyHex);
    }

    std::vector<Job> jobs;
    // This order becomes jobs 0, 1 and 2, the order CheckAsTheProgram passes to the store.
    for (store::Database database :
         {store::Database::Disease, store::Database::Drug, store::Database::Info}) {
        const std::string file(store::DatabaseFileName(database));
        Job job;
        job.source = FindSource(sourceFolder, file);
        // The stem names the schema set, so "ktrx02.dat" becomes "ktrx02".
        job.database = fs::path(file).stem().string();
        job.program = database;
        const fs::path target = fs::path(targetFolder) / file;
        RefuseExisting(job.source, target, options);
        job.target = std::make_unique<PendingFile>(target);
        jobs.push_back(std::move(job));
    }
    // Every source must be a readable Jet file before anything is written.
    for (Job& job : jobs) {
        // The JetFile constructor checks the header, the page layout and the catalogue, so a
        // damaged source fails here, before the target folder is created.
        job.jet = std::make_unique<JetFile>(job.source.string());
        if (HasName(job.jet->TableNames(), "meta")) {
            throw ImportError(
                job.source.string() +
                    " 中已有名为 meta 的表，与本程序的 meta 表冲突：它不是本程序的原始数据库。"
                    "请确认选择的是随数据提供的原始数据库文件。",
                job.source.string() +
                    " already has a table named meta, which the program's own "
                    "meta table would clash with.");
        }
    }
    // Created only after every source has passed, so a bad source leaves no new folder behind.
    CreateTargetFolder(targetFolder);

    ImportSummary summary;
    RunJobs(jobs, key, options, summary);
    return summary;
}

// A single job without a database or program: no schema, no PINYIN flags, no meta, no samples and
// no check as the program.
ImportSummary ImportJetFile(const std::string& sourceFile, const std::string& targetFile,
                            const ImportOptions& options) {
    std::vector<Job> jobs(1);
    Job& job = jobs.front();
    job.source = sourceFile;
    RefuseExisting(sourceFile, targetFile, options);
    job.jet = std::make_unique<JetFile>(sourceFile);
    // Made absolute so that parent_path is never empty: a bare "out.sqlite" becomes the current
    // folder's "out.sqlite", whose parent is the current folder.
    const fs::path target = fs::absolute(targetFile);
    CreateTargetFolder(target.parent_path());
    job.target = std::make_unique<PendingFile>(target);

    ImportSummary summary;
    // No key, so the decoder key check and the meta rows are skipped.
    RunJobs(jobs, std::nullopt, options, summary);
    return summary;
}

}  // namespace zemorix::import
