// How the store opens the database files: immutable (nothing is ever written beside them) and,
// when their PINYIN indexes were built with another name comparison, rebuilt in memory so that
// no look-up goes astray.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "sampledb/table_schema.h"
#include "store/medical_databases.h"
#include "store/pinyin_collation.h"
#include "store/shared_query.h"
#include "store/sqlite_handles.h"
#include "store/store_error.h"
#include "test_databases.h"

namespace zemorix::store {
namespace {

namespace fs = std::filesystem;

// The file's whole contents, so a byte written by opening it would show up.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the names, so an added journal, -wal or -shm file shows as a change.
std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class DatabaseFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name keeps each test's copy apart; the three files come from the disease
        // fixture.
        folder = fs::temp_directory_path() /
                 ("zemorix-open-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* file : {"ktrx02.dat", "ktrx03.dat", "ktrx04.dat"}) {
            fs::copy_file(fs::path(testing::FixtureDatabases("disease")) / file, folder / file);
        }
    }
    void TearDown() override {
        // The first test leaves the folder without write permission, which remove_all needs.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    fs::path folder;
};

// Every name found by `=`, and name order equal to the program's comparison.
struct NameCheck {
    // Counts names whose `=` look-up finds not exactly one row, so a stale index that finds none
    // or two both count.
    int namesNotFound = 0;
    bool orderRight = true;
};

NameCheck CheckNames(sqlite3* db) {
    std::vector<std::string> names;
    sqlite3_stmt* raw = nullptr;
    // Rows with empty names are left out of both the look-ups and the order check.
    sqlite3_prepare_v2(db, "select name from d_disease where name <> ''", -1, &raw, nullptr);
    StatementHandle all(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
    }
    NameCheck check;
    for (const std::string& name : names) {
        sqlite3_prepare_v2(db, "select count(*) from d_disease where name = ?1", -1, &raw, nullptr);
        StatementHandle lookUp(raw);
        sqlite3_bind_text(raw, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(raw);
        check.namesNotFound += sqlite3_column_int(raw, 0) == 1 ? 0 : 1;
    }
    std::vector<std::string> ordered;
    sqlite3_prepare_v2(db, "select name from d_disease where name <> '' order by name", -1, &raw,
                       nullptr);
    StatementHandle sorted(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        ordered.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
    }
    // The table's rows sorted by ComparePinyin itself; equality with ORDER BY shows that the index
    // and the comparison agree.
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return ComparePinyin(a, b) < 0; });
    check.orderRight = ordered == expected;
    return check;
}

// A sqlite collation callback that returns the opposite of ComparePinyin, so an index rebuilt with
// it is stored backwards.
int ReversePinyin(void*, int aLength, const void* a, int bLength, const void* b) {
    return -ComparePinyin({static_cast<const char*>(a), static_cast<size_t>(aLength)},
                          {static_cast<const char*>(b), static_cast<size_t>(bLength)});
}

TEST_F(DatabaseFiles, NothingIsWrittenBesideThemAndReadOnlyFoldersWork) {
    const std::set<std::string> before = Listing(folder);
    const std::string disease = Bytes(folder / "ktrx02.dat");
    // With the file read-only and the folder without write permission, opening must neither need
    // nor leave any file beside them.
    fs::permissions(folder / "ktrx02.dat", fs::perms::owner_read, fs::perm_options::replace);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    {
        // Scoped so the databases are closed before the listing and bytes are checked again.
        const std::unique_ptr<MedicalDatabases> databases =
            MedicalDatabases::OpenInFolder(folder.string());
        SharedQuery query;
        Recordset& rs = query.Run(databases->DiseaseConnection,
                                  "select * from d_disease where name ='高血压病'");
        EXPECT_EQ(rs.RecordCount(), 1);
        query.Run(databases->DiseaseConnection, "select name from d_disease order by name");
        query.Run(databases->DrugConnection, "select * from q_medicine");
        query.Run(databases->InfoConnection, "select * from n_news");
        EXPECT_FALSE(databases->DiseaseConnection.RebuiltInMemory());
        EXPECT_EQ(Listing(folder), before);  // no -journal, -wal or -shm, even while open
    }
    EXPECT_EQ(Listing(folder), before);
    EXPECT_EQ(Bytes(folder / "ktrx02.dat"), disease);
}

// A folder name with the characters that mean something in a file URI.
TEST_F(DatabaseFiles, FolderNamesAreTakenLiterally) {
    // '?', '#' and '%' would be read as a query, a fragment and a percent escape if the path were
    // put into a file URI unescaped.
    const fs::path odd = folder / "a?b#c%41 d";
    fs::create_directories(odd);
    for (const char* file : {"ktrx02.dat", "ktrx03.dat", "ktrx04.dat"}) {
        fs::copy_file(folder / file, odd / file);
    }
    const std::unique_ptr<MedicalDatabases> databases =
        MedicalDatabases::OpenInFolder(odd.string());
    EXPECT_EQ(databases->DiseaseConnection.path(), (odd / "ktrx02.dat").string());
}

// The name indexes of ktrx02 rebuilt in reverse order and marked as built by another comparison:
// what a database built under another ICU can look like to this program.
TEST_F(DatabaseFiles, IndexesOfAnotherComparisonAreRebuiltInMemory) {
    const fs::path file = folder / "ktrx02.dat";
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
        SqliteHandle db(raw);
        // Registered under the store's PINYIN name, so REINDEX PINYIN rebuilds every index of that
        // collation backwards.
        sqlite3_create_collation(raw, kPinyinCollation, SQLITE_UTF8, nullptr, ReversePinyin);
        // The meta row's collation value is changed too, so it no longer matches this program's
        // identity.
        ASSERT_EQ(sqlite3_exec(raw,
                               "REINDEX PINYIN; UPDATE meta SET value = 'PINYIN 1; ICU collator "
                               "1.0; Unicode 1.0' WHERE name = 'collation'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    // Taken after the rewrite, so the final comparison shows that opening wrote nothing.
    const std::string stored = Bytes(file);
    {
        // Opened as it stands, the stale indexes give wrong answers: the fault to avoid.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        SqliteHandle db(raw);
        // The real comparison over the backward indexes: look-ups or order must go wrong, or the
        // test proves nothing.
        RegisterPinyinCollation(raw);
        const NameCheck stale = CheckNames(raw);
        ASSERT_TRUE(stale.namesNotFound > 0 || !stale.orderRight);
    }
    const std::unique_ptr<MedicalDatabases> databases =
        MedicalDatabases::OpenInFolder(folder.string());
    // Only ktrx02.dat was changed, so only the disease connection is rebuilt.
    EXPECT_TRUE(databases->DiseaseConnection.RebuiltInMemory());
    EXPECT_FALSE(databases->DrugConnection.RebuiltInMemory());
    const NameCheck rebuilt = CheckNames(databases->DiseaseConnection.handle());
    EXPECT_EQ(rebuilt.namesNotFound, 0);
    EXPECT_TRUE(rebuilt.orderRight);
    // Still read-only, and the file is as it was.
    SharedQuery query;
    // Even the in-memory copy refuses writes.
    EXPECT_THROW(query.Run(databases->DiseaseConnection, "delete from d_disease"), QueryError);
    EXPECT_EQ(Bytes(file), stored);
}

TEST(CollationIdentity, NamesTheRevisionAndTheIcuVersions) {
    const std::string identity = PinyinCollationIdentity();
    EXPECT_EQ(identity.rfind("PINYIN ", 0), 0u) << identity;
    EXPECT_NE(identity.find("; ICU collator "), std::string::npos) << identity;
    EXPECT_NE(identity.find("; Unicode "), std::string::npos) << identity;
    // The sample builder writes exactly one meta row, holding this same identity.
    const std::vector<sampledb::MetaRow> rows = sampledb::BuildMetaRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, kCollationMetaName);
    EXPECT_EQ(rows[0].value, identity);
}

}  // namespace
}  // namespace zemorix::store
