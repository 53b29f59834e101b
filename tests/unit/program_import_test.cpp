// The import of the three original databases into the program's format, and the program's
// store opening what it wrote.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/time.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>

#include "import/import_error.h"
#include "import/importer.h"
#include "import/jet_file.h"
#include "jet_fixture_files.h"
#include "store/connection_string.h"
#include "store/database_connection.h"
#include "store/field_decoder.h"
#include "store/fulltext_index.h"
#include "store/medical_databases.h"
#include "store/pinyin_collation.h"
#include "store/shared_query.h"

namespace zemorix::import {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Reads the declared collation of a column in main through sqlite3_table_column_metadata. A column
// with none declared reports BINARY. A missing table or column yields a marker text, so EXPECT_EQ
// still compares strings.
std::string DeclaredCollation(sqlite3* db, const char* table, const char* column) {
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(db, "main", table, column, nullptr, &collation, nullptr,
                                      nullptr, nullptr) != SQLITE_OK) {
        return "no such column";
    }
    return collation;
}

// Steps the statement and collects the given column of each row as text, with NULL read as empty.
// A statement that fails to prepare is reported by EXPECT_EQ and leaves the list empty, because
// the loop does not step a null statement.
std::vector<std::string> Texts(sqlite3* db, const std::string& sql, int column = 0) {
    sqlite3_stmt* raw = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr), SQLITE_OK) << sql;
    store::StatementHandle statement(raw);
    std::vector<std::string> values;
    while (raw != nullptr && sqlite3_step(raw) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, column));
        values.push_back(text != nullptr ? text : "");
    }
    return values;
}

bool Contains(const std::vector<std::string>& values, const std::string& wanted) {
    return std::find(values.begin(), values.end(), wanted) != values.end();
}

// Returns the sorted names of the entries directly in folder. The error_code overload makes a
// missing folder give an empty list rather than throw, which is how the tests check that nothing
// was written.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The original databases stand in as three real Access-made files. ktrx02 is Northwind with
// two tables and two columns renamed to the program's names (same lengths, so the files stay
// sound): Customers -> d_disease with City -> name, Orders -> clinic with ShipCountry ->
// zhengzhuang.
class ProgramImport : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(source);
        const fs::path disease = testing::CopyJetFixture("nwind.mdb", source / "ktrx02.dat");
        // Each replacement must hit at least once, so a changed fixture file fails here rather
        // than in a later check.
        ASSERT_GT(testing::ReplaceBytes(disease, "Customers", "d_disease"), 0);
        ASSERT_GT(testing::ReplaceBytes(disease, "Orders", "clinic"), 0);
        // The byte before each column name is part of the pattern, so only occurrences preceded by
        // it are replaced.
        ASSERT_GT(testing::ReplaceBytes(disease,
                                        "\x04"
                                        "City",
                                        "\x04"
                                        "name"),
                  0);
        ASSERT_GT(testing::ReplaceBytes(disease, "\x0bShipCountry", "\x0bzhengzhuang"), 0);
        // Copied from Windows, a file name may come in capitals.
        testing::CopyJetFixture("DateTestDatabase.mdb", source / "KTRX03.DAT");
        testing::CopyJetFixture("ASampleDatabase.accdb", source / "ktrx04.dat");
    }

    // The stand-ins lack most of what the program reads, so the program's own start-up check
    // is left out except where a test asks for it.
    ImportSummary Import(const std::string& key = kKey, bool force = false, bool check = false) {
        // With the defaults, an existing target makes the import throw, since force is off.
        ImportOptions options;
        options.force = force;
        options.checkAsTheProgram = check;
        return ImportProgramDatabases(source.string(), target.string(), key, options);
    }

    // Opens one imported database in target through the connection string the store composes for
    // it.
    store::DatabaseConnection Open(store::Database database) const {
        return store::DatabaseConnection(
            "connection", store::ComposeConnectionStringIn(target.string(), database));
    }

    // Twenty hexadecimal digits in mixed case; the first test shows the key stored in lower case.
    static constexpr const char* kKey = "0123456789ABCDEFabcd";
    TempFolder folder;
    // source and target are built from folder, so folder must be declared before them.
    fs::path source = folder.path() / "original";
    fs::path target = folder.path() / "DB";
};

TEST_F(ProgramImport, TheStoreOpensTheImportedDatabasesWithPinyinColumnsAndIndexes) {
    // The data version names each source file with its modification time.
    std::tm stamp{};
    // tm_year counts from 1900 and tm_mon from 0. tm_isdst -1 lets mktime choose daylight saving,
    // so the local time set here is the one the version text shows.
    stamp.tm_year = 2010 - 1900;
    stamp.tm_mon = 4;
    stamp.tm_mday = 12;
    stamp.tm_hour = 9;
    stamp.tm_min = 30;
    stamp.tm_isdst = -1;
    const timeval times[2] = {{std::mktime(&stamp), 0}, {std::mktime(&stamp), 0}};
    // utimes takes the access time and then the modification time; both are set to the same
    // moment.
    ASSERT_EQ(::utimes((source / "ktrx02.dat").c_str(), times), 0);

    const ImportSummary summary = Import();
    EXPECT_EQ(FilesIn(target),
              (std::vector<std::string>{"ktrx02.dat", "ktrx03.dat", "ktrx04.dat"}));
    EXPECT_EQ(summary.tables.size(), 9u + 1u + 1u);

    // The meta step: passwords as the connection strings carry them, the key in lower case.
    const store::DatabaseConnection diseaseDb = Open(store::Database::Disease);
    const store::DatabaseConnection drugDb = Open(store::Database::Drug);
    const store::DatabaseConnection infoDb = Open(store::Database::Info);
    EXPECT_EQ(diseaseDb.Meta("decoder_key"), "0123456789abcdefabcd");
    EXPECT_EQ(drugDb.Meta("decoder_key"), "0123456789abcdefabcd");
    // Only the disease and drug databases get the key; info stores an empty value.
    EXPECT_EQ(infoDb.Meta("decoder_key"), "");
    const std::string version = diseaseDb.Meta("data_version");
    EXPECT_NE(version.find("ktrx02.dat 2010-05-12 09:30"), std::string::npos) << version;
    EXPECT_NE(version.find("KTRX03.DAT"), std::string::npos) << version;
    EXPECT_NE(version.find("ktrx04.dat"), std::string::npos) << version;
    EXPECT_EQ(infoDb.Meta("data_version"), version);
    // The comparison its PINYIN indexes were built with is recorded: they serve as they are.
    EXPECT_EQ(diseaseDb.Meta(store::kCollationMetaName), store::PinyinCollationIdentity());
    // false means the store kept the file's PINYIN indexes rather than rebuilding them in memory.
    EXPECT_FALSE(diseaseDb.RebuiltInMemory());

    sqlite3* disease = diseaseDb.handle();
    EXPECT_EQ(DeclaredCollation(disease, "d_disease", "name"), "PINYIN");
    EXPECT_EQ(DeclaredCollation(disease, "clinic", "zhengzhuang"), "PINYIN");
    // Region is not a column the import gives PINYIN, so it keeps SQLite's default BINARY.
    EXPECT_EQ(DeclaredCollation(disease, "d_disease", "Region"), "BINARY");
    EXPECT_EQ(DeclaredCollation(disease, "Employees", "name"), "BINARY");  // not the program's

    const auto indexes = Texts(disease, "select name from sqlite_master where type = 'index'");
    EXPECT_TRUE(Contains(indexes, "d_disease_name"));
    // Column 4 of index_xinfo is the collation, and the first row is the index's key column.
    EXPECT_EQ(Texts(disease, "pragma index_xinfo(d_disease_name)", 4).front(), "PINYIN");

    // Through the store, as the modules query: the name compares and orders by PINYIN.
    store::SharedQuery query;
    // The literal is in capitals while the stored name is not. The single match shows that the
    // column comparison ignores this difference.
    store::Recordset& rs = query.Run(diseaseDb, "select * from d_disease where name ='BERLIN'");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Field("CompanyName"), "Alfreds Futterkiste");
    EXPECT_EQ(rs.Field(5), "Berlin");  // column order kept for positional reads
    const auto names = Texts(disease, "select name from d_disease order by name");
    ASSERT_EQ(names.size(), 91u);
    // Each neighbouring pair in SQLite's order must compare non-decreasing by ComparePinyin, so
    // the index order and the store's comparison agree.
    for (size_t i = 1; i < names.size(); ++i) {
        EXPECT_LE(store::ComparePinyin(names[i - 1], names[i]), 0) << names[i];
    }

    // What the source lacks is named, not silently passed over.
    auto warned = [&](const std::string& fragment) {
        for (const std::string& warning : summary.warnings) {
            if (warning.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(warned("has no table d_disease_zh"));
    EXPECT_TRUE(warned("has no column py"));
    EXPECT_TRUE(warned("index not created: CREATE INDEX d_disease_id"));
    // No warning names d_disease_name, because that index was made.
    EXPECT_FALSE(warned("d_disease_name"));
}

TEST_F(ProgramImport, AFailedImportLeavesNothingWhereTheProgramLooks) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> spoil;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"missing file", [](const fs::path& dir) { fs::remove(dir / "ktrx04.dat"); },
         "Source file not found"},
        {"not a Jet file",
         [](const fs::path& dir) { std::ofstream(dir / "KTRX03.DAT") << "id,name\n1,x\n"; },
         "is not an Access (Jet) database file"},
        {"an SQLite file",
         [](const fs::path& dir) {
             sqlite3* db = nullptr;
             fs::remove(dir / "KTRX03.DAT");
             sqlite3_open((dir / "KTRX03.DAT").c_str(), &db);
             sqlite3_exec(db, "create table t (x)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "is an SQLite database"},
        {"unreadable table definition",
         [](const fs::path& dir) {
             const fs::path file = dir / "ktrx02.dat";
             // Writing another page type over the definition page of Shippers makes that table
             // unreadable.
             testing::OverwritePageType(file, testing::TableDefinitionPage(file, "Shippers"), 0x01);
         },
         "Cannot read table Shippers"},
        {"a data page that cannot be read",
         [](const fs::path& dir) {
             const fs::path file = dir / "ktrx02.dat";
             // The second data page of Order Details gets another page type, so only part of that
             // table can be read.
             testing::OverwritePageType(file, testing::DataPages(file, "Order Details").at(1),
                                        0x00);
         },
         "Cannot read all of table Order Details"},
        {"bad decoder key", [](const fs::path&) {}, "20 hexadecimal digits"},
    };
    // Each case spoils a fresh copy: SetUp rebuilds the sources, and the case removes them at its
    // end. Since a failure writes nothing to target, target needs no cleaning between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.spoil(source);
        try {
            // Only the key case passes a bad key: twenty characters, one of which is not
            // hexadecimal.
            Import(c.name == "bad decoder key" ? "0123456789abcdef012g" : kKey);
            ADD_FAILURE() << "import did not fail";
        } catch (const ImportError& error) {
            // Each ImportError carries an English and a Chinese message. The English one is
            // matched, and the other must only be non-empty.
            EXPECT_NE(error.english().find(c.message), std::string::npos) << error.english();
            EXPECT_FALSE(error.chinese().empty());
        }
        // An empty list also covers a target folder that was never made.
        EXPECT_EQ(FilesIn(target), std::vector<std::string>{});
        fs::remove_all(source);
    }
}

TEST_F(ProgramImport, ASetTheProgramWouldRefuseNeverReplacesTheDatabases) {
    Import();
    const auto before = fs::last_write_time(target / "ktrx02.dat");
    try {
        // force lets the import replace the set in place. The check then refuses these sources,
        // which lack columns the program reads.
        Import(kKey, true, true);
        ADD_FAILURE() << "the program's check let an incomplete set through";
    } catch (const ImportError& error) {
        // The stand-in for d_disease lacks columns the program reads: found before any row is
        // copied, in the source.
        EXPECT_NE(error.english().find("lacks the column id"), std::string::npos);
        EXPECT_NE(error.chinese().find("ktrx02.dat 的表 d_disease 中缺少本程序需要的列 id"),
                  std::string::npos)
            << error.chinese();
    }
    EXPECT_EQ(FilesIn(target),
              (std::vector<std::string>{"ktrx02.dat", "ktrx03.dat", "ktrx04.dat"}));
    // An unchanged write time shows the refused import left the file untouched.
    EXPECT_EQ(fs::last_write_time(target / "ktrx02.dat"), before);
}

TEST_F(ProgramImport, DecoderKeyIsRequiredAsTwentyHexDigits) {
    // Keys that are empty, too short, 19 or 21 digits long, contain a blank, or carry a 0x prefix
    // are each refused.
    for (const std::string key : {"", "0123", "0123456789abcdef012", "0123456789abcdef01234",
                                  "0123456789abcdef01 3", "0x23456789abcdef0123"}) {
        EXPECT_THROW(Import(key), ImportError) << key;
    }
    // Each bad key is refused before target is created.
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(ProgramImport, ExistingTargetsAreReplacedOnlyWithForceAndOnlyByACompleteImport) {
    Import();
    const auto before = fs::last_write_time(target / "ktrx03.dat");
    try {
        // A second plain import fails because the first set is already in target.
        Import();
        ADD_FAILURE() << "an existing target was overwritten without --force";
    } catch (const ImportError& error) {
        EXPECT_NE(error.english().find("exists already; add --force"), std::string::npos);
    }
    // With --force, a failing import keeps the old files whole.
    const fs::path file = source / "ktrx04.dat";
    // A broken table definition in the source makes the forced import throw.
    testing::OverwritePageType(file, testing::TableDefinitionPage(file, "Asset Items"), 0x01);
    EXPECT_THROW(Import(kKey, true), ImportError);
    EXPECT_EQ(FilesIn(target),
              (std::vector<std::string>{"ktrx02.dat", "ktrx03.dat", "ktrx04.dat"}));
    EXPECT_EQ(fs::last_write_time(target / "ktrx03.dat"), before);
    // The old info database still opens, so the failure left it whole.
    EXPECT_NO_THROW(Open(store::Database::Info));

    testing::CopyJetFixture("ASampleDatabase.accdb", file);
    // With the sources whole again, the forced import succeeds and replaces the files, as the new
    // write time shows.
    EXPECT_NO_THROW(Import(kKey, true));
    EXPECT_NE(fs::last_write_time(target / "ktrx03.dat"), before);

    // Not even --force replaces an original by its import.
    try {
        // Here the target is the source folder itself, and the error names that case.
        ImportProgramDatabases(source.string(), source.string(), kKey, {true, nullptr, false});
        ADD_FAILURE() << "the originals were overwritten";
    } catch (const ImportError& error) {
        EXPECT_NE(error.english().find("is the source file itself"), std::string::npos);
    }
    // JetFile still opens the original, so it was not overwritten.
    EXPECT_NO_THROW(JetFile((source / "ktrx02.dat").string()));

    // The same rules for a single file.
    const fs::path copy = folder.path() / "copy.sqlite";
    ImportJetFile(file.string(), copy.string(), {});
    // A second import onto the same file throws without force and succeeds with it. A target equal
    // to the source throws even with force.
    EXPECT_THROW(ImportJetFile(file.string(), copy.string(), {}), ImportError);
    ImportOptions force;
    force.force = true;
    EXPECT_NO_THROW(ImportJetFile(file.string(), copy.string(), force));
    EXPECT_THROW(ImportJetFile(file.string(), file.string(), force), ImportError);
}

}  // namespace
}  // namespace zemorix::import

namespace zemorix::import {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Holds the result of one importer run. status is the exit code, or -1 when the process did not
// exit normally; out and err hold what it wrote to each stream.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const fs::path& file) {
    // A file that cannot be opened gives an empty string, because the stream reads nothing.
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Every file under a folder with its bytes: what "left as it was" is held to.
std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    // Keys are paths relative to folder. Folders map to a marker, so adding or removing an empty
    // folder also changes the tree; a missing folder gives an empty map.
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        files[fs::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? Slurp(entry.path()) : "<folder>";
    }
    return files;
}

// The sample, written in the original format, imported by the importer itself into the user's
// data folder of a home of the test's own.
class DataFolderImport : public ::testing::Test {
  protected:
    void SetUp() override {
        // Writes the sample in the original format into originals. Single quotes keep each path a
        // single word for the shell.
        ASSERT_EQ(std::system(("'" + std::string(ZEMORIX_JETWRITE) +
                               "' '" ZEMORIX_SAMPLE_DB_DIR "' '" + originals.string() + "'")
                                  .c_str()),
                  0);
    }

    Outcome Run(const std::string& arguments) const {
        const fs::path out = folder.path() / "out";
        const fs::path err = folder.path() / "err";
        // XDG_DATA_HOME points at home, so the importer's data folder lands under home/zemorix.
        // The two streams go to files that are read back after the run.
        const std::string command = "XDG_DATA_HOME='" + home.string() + "' '" + ZEMORIX_IMPORTER +
                                    "' " + arguments + " > '" + out.string() + "' 2> '" +
                                    err.string() + "'";
        const int raw = std::system(command.c_str());
        // std::system returns a wait status; WEXITSTATUS is read only when WIFEXITED holds.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
    }
    Outcome Import(const std::string& key = kKey) const {
        // Imports the originals with the key given on the command line.
        return Run("'" + originals.string() + "' --decoder-key " + key);
    }
    std::string Version(const fs::path& set) const {
        // Returns the disease database's data_version, used to tell one imported set from another.
        return store::DatabaseConnection(
                   "c", store::ComposeConnectionStringIn(set.string(), store::Database::Disease))
            .Meta("data_version");
    }

    static constexpr const char* kKey = "5a3c9e17b2d40f6e81c3";  // the sample's
    TempFolder folder;
    fs::path originals = folder.path() / "originals";
    fs::path home = folder.path() / "home";
    // data is the set the importer installs, and previous is the set it replaced.
    fs::path data = home / "zemorix/DB";
    fs::path previous = home / "zemorix/DB.previous";
};

TEST_F(DataFolderImport, TheNewSetTakesThePlaceOfTheOldWholeAndTheOldComesBack) {
    const Outcome first = Import();
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("导入完成"), std::string::npos) << first.out;
    // After one import there is only DB, with no previous set yet.
    EXPECT_EQ(FilesIn(home / "zemorix"), std::vector<std::string>{"DB"});
    // The three files and the full-text index built from them, current.
    EXPECT_EQ(FilesIn(data),
              (std::vector<std::string>{"fulltext.dat", "ktrx02.dat", "ktrx03.dat", "ktrx04.dat"}));
    // The full-text index is built beside the three files and counts as current for them.
    EXPECT_TRUE(store::FullTextIndexCurrent((data / store::kFullTextFile).string(), data.string()));
    {
        // The program opens it as a clinic's own data: no sample mark.
        const auto databases = store::MedicalDatabases::OpenInFolder(data.string());
        // rfind with position 0 serves as a starts-with test.
        EXPECT_EQ(databases->DataVersion().rfind("原始数据 ktrx02.dat", 0), 0u)
            << databases->DataVersion();
        EXPECT_FALSE(databases->IsSampleData());
        store::SharedQuery query;
        EXPECT_EQ(query.Run(databases->DiseaseConnection, "select * from d_disease").RecordCount(),
                  99);
    }
    const std::string firstVersion = Version(data);

    // A second import: the first set is kept beside it, once.
    fs::last_write_time(originals / "ktrx02.dat",
                        fs::last_write_time(originals / "ktrx02.dat") - std::chrono::hours(48));
    // Moving a source's modification time back 48 hours gives the second set another data version.
    // This run names a key file not yet written, so it must fail with 1.
    const Outcome second = Run("'" + originals.string() + "' --machine --key-file '" +
                               (folder.path() / "key").string() + "'");
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("无法读取密钥文件"), std::string::npos) << second.err;
    // The key file holds the key in dash-separated groups followed by a line feed, which the
    // importer accepts.
    std::ofstream(folder.path() / "key") << "5a3c-9e17-b2d4-0f6e-81c3\n";
    const Outcome machine = Run("'" + originals.string() + "' --machine --key-file '" +
                                (folder.path() / "key").string() + "'");
    ASSERT_EQ(machine.status, 0) << machine.err;
    // --machine writes progress lines separated by spaces and a tab, phase names, and a done line
    // naming the data folder.
    EXPECT_NE(machine.out.find("progress 1 12 0 1145 -1 ktrx02.dat\td_disease\n"),
              std::string::npos)
        << machine.out;
    EXPECT_NE(machine.out.find("phase check\n"), std::string::npos);
    EXPECT_NE(machine.out.find("phase switch\ndone " + data.string() + "\n"), std::string::npos);
    EXPECT_EQ(FilesIn(home / "zemorix"), (std::vector<std::string>{"DB", "DB.previous"}));
    // The first set moved to DB.previous whole, with its data version unchanged.
    EXPECT_EQ(Version(previous), firstVersion);
    const std::string secondVersion = Version(data);
    EXPECT_NE(secondVersion, firstVersion);

    // Restoring changes the two places; again, back.
    ASSERT_EQ(Run("--restore").status, 0);
    // Restore swaps data and previous, so a second restore returns to the second set.
    EXPECT_EQ(Version(data), firstVersion);
    EXPECT_EQ(Version(previous), secondVersion);
    ASSERT_EQ(Run("--restore --machine").status, 0);
    EXPECT_EQ(Version(data), secondVersion);

    // Without a previous set the one in use is put aside (the program then reads the next
    // place); with neither, nothing to restore is said as such.
    fs::remove_all(previous);
    ASSERT_EQ(Run("--restore").status, 0);
    // With no previous set, restore moves the set in use to DB.previous and leaves no DB.
    EXPECT_EQ(FilesIn(home / "zemorix"), std::vector<std::string>{"DB.previous"});
    fs::remove_all(previous);
    const Outcome nothing = Run("--restore");
    // With neither folder present, restore exits with 1 and says there is nothing to restore.
    EXPECT_EQ(nothing.status, 1);
    EXPECT_NE(nothing.err.find("没有可以恢复的上一版数据"), std::string::npos) << nothing.err;
}

TEST_F(DataFolderImport, ARefusedImportLeavesTheDataInUseAndItsFoldersAsTheyWere) {
    ASSERT_EQ(Import().status, 0);
    // Takes every file's bytes under home after a good import; each refused case must leave them
    // identical.
    const auto before = Tree(home);
    struct Case {
        const char* what;
        std::function<std::string()> spoil;  // returns the key to use
        std::string message;
    };
    // The first key differs from the sample's key only in its last digit.
    const std::vector<Case> cases = {
        {"one mistyped digit of the key", [] { return std::string("5a3c9e17b2d40f6e81c4"); },
         "解码密钥不对"},
        {"another key altogether", [] { return std::string("0123456789abcdef0123"); },
         "解码密钥不对"},
        {"a table the program reads is missing",
         [&] {
             // The drug database written without its FAQ table.
             const fs::path partial = folder.path() / "partial";
             // A copy of the sample loses table q_ccmi through the sqlite3 shell and is then
             // written into originals in the original format.
             fs::copy(ZEMORIX_SAMPLE_DB_DIR, partial);
             const std::string drop =
                 "sqlite3 '" + (partial / "ktrx03.dat").string() + "' 'drop table q_ccmi'";
             EXPECT_EQ(std::system(drop.c_str()), 0);
             EXPECT_EQ(std::system(("'" + std::string(ZEMORIX_JETWRITE) + "' '" + partial.string() +
                                    "' '" + originals.string() + "'")
                                       .c_str()),
                       0);
             return std::string(kKey);
         },
         "缺少本程序需要的表 q_ccmi"},
        {"a source folder that is a file",
         [&] {
             // originals becomes a plain file. This case is last because it destroys the sources
             // the other cases need.
             fs::remove_all(originals);
             std::ofstream(originals) << "x";
             return std::string(kKey);
         },
         "是一个文件，不是文件夹"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs against the home left by the earlier cases, which is unchanged as long as
        // those were refused.
        const Outcome outcome = Import(c.spoil());
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_TRUE(Tree(home) == before) << "the data folders changed";
    }
}

}  // namespace
}  // namespace zemorix::import
