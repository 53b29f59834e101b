// A derived table (the search's character pairs) is used only while its sources hold the rows it
// was built from. Rows added or changed afterwards by another tool must never make a search or a
// suggestion list shorter than its query text gives.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "drive/script_driver.h"
#include "drug/initial_list_query.h"
#include "special/form3.h"
#include "store/database_connection.h"
#include "store/derived_fingerprint.h"
#include "store/initial_list.h"
#include "store/joined_copy.h"
#include "store/medical_databases.h"
#include "store/pinyin_collation.h"
#include "store/rows_as_text.h"
#include "store/search_grams.h"
#include "store/sqlite_handles.h"
#include "test_databases.h"

namespace zemorix::store {
namespace {

namespace fs = std::filesystem;

void Execute(const fs::path& file, const std::string& sql) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    SqliteHandle db(raw);
    RegisterPinyinCollation(raw);
    ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(raw) << "\n"
        << sql;
}

// A copy of the sample databases, altered by plain SQL after they were built.
fs::path AlteredSample(const std::string& name, const std::string& diseaseSql,
                       const std::string& drugSql) {
    const fs::path folder = fs::temp_directory_path() /
                            ("zemorix-test-" + std::to_string(::getpid())) / ("derived-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder.parent_path());
    fs::copy(ZEMORIX_SAMPLE_DB_DIR, folder);
    if (!diseaseSql.empty()) {
        Execute(folder / "ktrx02.dat", diseaseSql);
    }
    if (!drugSql.empty()) {
        Execute(folder / "ktrx03.dat", drugSql);
    }
    return folder;
}

std::string Drive(const fs::path& folder, const std::string& script) {
    testing::LoadedForm loaded(folder.string());
    std::ostringstream out;
    std::ostringstream errors;
    drive::ScriptDriver driver(*loaded.program, loaded.clipboard, loaded.windows, out);
    std::istringstream in(script);
    EXPECT_EQ(driver.Run(in, errors), 0) << errors.str();
    return out.str();
}

// The search keys and the typed prefixes of the tour; "安莫" and "肺炎" name rows of the sample.
const char* const kKeys[] = {"肺炎", "咳嗽", "头痛", "安莫", "阿莫西林", "胶囊", "a", "fy"};

std::string Tour() {
    std::string script = "trace sql on\n";
    for (const char* key : kKeys) {
        script += "type Text1 " + std::string(key) +
                  "\nprint List1\nclick Label11\nprint Option1\nprint Option2\nprint Option3\n"
                  "print List2\nprint List3\nprint List5\n";
    }
    return script;
}

struct Alteration {
    const char* name;
    const char* diseaseSql;
    const char* drugSql;
};

// Rows appended (the sample four times over, as another scaler would make it), a text changed
// in place (the row count and the largest rowid stay as they were), a row deleted.
const Alteration kAlterations[] = {
    {"added",
     "insert into d_disease select * from d_disease; "
     "insert into d_disease select * from d_disease",
     "insert into q_medicine select * from q_medicine; "
     "insert into q_medicine select * from q_medicine"},
    {"changed",
     "update d_disease set keyword = keyword || '肺炎' where rowid = (select max(rowid) from "
     "d_disease where keyword not like '%肺炎%')",
     "update q_medicine set name = '安莫新品胶囊' where rowid = 3"},
    {"deleted", "", "delete from q_medicine where rowid = (select min(rowid) from q_medicine)"},
};

class DerivedTables : public ::testing::TestWithParam<Alteration> {};

TEST_P(DerivedTables, AlteredRowsGiveEveryRowOfTheQueryTexts) {
    const Alteration& alteration = GetParam();
    const fs::path altered =
        AlteredSample(alteration.name, alteration.diseaseSql, alteration.drugSql);
    testing::LoadedForm loaded(altered.string());
    shell::Form1& f = *loaded.form;

    size_t compared = 0;
    size_t untouchedPairs = 0;
    size_t copies = 0;
    f.Query().SetFormTrace([&](const DatabaseConnection& connection, const std::string& text,
                               const std::string& executed) {
        SCOPED_TRACE(text);
        // The pairs of an altered database are not used; an untouched one keeps its own.
        const bool altered = connection.name() == "DiseaseConnection" ? *alteration.diseaseSql
                             : connection.name() == "DrugConnection"  ? *alteration.drugSql
                                                                      : false;
        const bool usesPairs = executed.find("search_gram") != std::string::npos;
        EXPECT_FALSE(altered && usesPairs) << executed;
        EXPECT_FALSE(altered && executed.find("initial_list") != std::string::npos) << executed;
        // Every alteration of the drugs touches the copied columns; the diseases' changed
        // keyword does not, and their copy stays in use then.
        const bool usesDrugCopy = executed.find("from drug_list") != std::string::npos;
        EXPECT_FALSE(*alteration.drugSql && usesDrugCopy) << executed;
        copies += usesDrugCopy || executed.find("from disease_list") != std::string::npos ? 1 : 0;
        // (The articles' database is never altered here.)
        untouchedPairs += usesPairs && connection.name() != "InfoConnection" ? 1 : 0;
        EXPECT_EQ(store::RowsAsText(connection.handle(), executed),
                  store::RowsAsText(connection.handle(), text));
        ++compared;
    });
    for (const char* key : kKeys) {
        f.Text1.SetText("");
        f.Text1.SetText(key);
        f.Text10.SetText("");
        f.Text10.SetText(key);
    }
    f.Label3.UserClick();
    for (int i = 0; i < f.Combo1.ListCount(); ++i) {
        f.Combo1.UserSelect(i);
    }
    f.Query().SetFormTrace(nullptr);
    EXPECT_GT(compared, 0u);
    EXPECT_EQ(untouchedPairs > 0, !*alteration.diseaseSql || !*alteration.drugSql);
    EXPECT_EQ(copies > 0, std::string(alteration.name) != "added");

    // The table itself gives the same output as the plain queries: the copy without it shows
    // byte for byte what the altered copy shows.
    const fs::path without =
        AlteredSample(std::string(alteration.name) + "-without",
                      std::string(alteration.diseaseSql) + (*alteration.diseaseSql ? ";" : "") +
                          "drop table search_gram",
                      std::string(alteration.drugSql) + (*alteration.drugSql ? ";" : "") +
                          "drop table search_gram");
    const std::string output = Drive(altered, Tour());
    EXPECT_EQ(output, Drive(without, Tour()));
    EXPECT_NE(output.find("Option1.Caption = 相关疾病("), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sample, DerivedTables, ::testing::ValuesIn(kAlterations),
                         [](const ::testing::TestParamInfo<Alteration>& info) {
                             return std::string(info.param.name);
                         });

TEST(DerivedTablesOfAFreshBuild, AreUsedWhereTheyExist) {
    const auto databases = MedicalDatabases::OpenInFolder(ZEMORIX_SAMPLE_DB_DIR);
    EXPECT_TRUE(databases->DiseaseConnection.SearchGramsCurrent());
    EXPECT_TRUE(databases->DrugConnection.SearchGramsCurrent());
    EXPECT_TRUE(databases->DiseaseConnection.ListCopyCurrent("d_disease"));
    EXPECT_TRUE(databases->DrugConnection.ListCopyCurrent("q_medicine"));
    EXPECT_TRUE(databases->DrugConnection.ListCopyCurrent("q_manual"));
    EXPECT_FALSE(databases->DrugConnection.ListCopyCurrent("d_disease"));
}

// The special-population window reads the package inserts' population texts from their copy
// while it is current, and gets the rows of its text in their order; a package insert changed
// since leaves the copy unused.
TEST(ListCopies, GiveTheSpecialPopulationWindowTheRowsOfItsText) {
    const fs::path changed = AlteredSample(
        "manual-changed", "",
        "update q_manual set old_use = coalesce(old_use, '') || '改' where rowid = 1");
    for (const auto& [folder, current] :
         {std::pair(fs::path(ZEMORIX_SAMPLE_DB_DIR), true), std::pair(changed, false)}) {
        SCOPED_TRACE(folder.string());
        testing::LoadedForm loaded(folder.string());
        shell::Form1& f = *loaded.form;
        EXPECT_EQ(f.Databases().DrugConnection.ListCopyCurrent("q_manual"), current);
        special::Form3& form3 = loaded.program->Form3();
        f.Label6.Click();
        ASSERT_TRUE(form3.Visible());
        int copied = 0;
        size_t rows = 0;
        f.Query().SetFormTrace([&](const DatabaseConnection& connection, const std::string& text,
                                   const std::string& executed) {
            SCOPED_TRACE(text);
            ++copied;
            EXPECT_NE(executed.find(" from q_medicine,manual_population as q_manual where "),
                      std::string::npos)
                << executed;
            const std::vector<std::string> given = store::RowsAsText(connection.handle(), executed);
            EXPECT_EQ(given, store::RowsAsText(connection.handle(), text));
            rows += given.size() - 1;  // after the line of column names
        });
        for (const char* population : {"儿童用药", "孕妇用药", "老人用药"}) {
            for (const char* name : {"胶囊", "阿莫", "沙星", "'", "%", "_"}) {
                form3.Combo1.SetText(population);
                form3.Text1.SetText(name);
                form3.Search();
            }
        }
        f.Query().SetFormTrace(nullptr);
        EXPECT_EQ(copied, current ? 18 : 0);
        EXPECT_EQ(rows > 0, current);
    }
}

// Only a join of two tables that names each column with its table, and reads no column of the
// copied table that its copy lacks, is read from the copy.
TEST(ListCopies, JoinsOfOtherShapesRunAsWritten) {
    const auto databases = MedicalDatabases::OpenInFolder(ZEMORIX_SAMPLE_DB_DIR);
    const DatabaseConnection& drugs = databases->DrugConnection;
    const std::string tail =
        " from q_medicine,q_manual where q_medicine.manual_id=q_manual.id)"
        "where name like'%阿%'";
    EXPECT_EQ(
        JoinedFromCopies(drugs, "select * from (select q_medicine.name,q_manual.old_use" + tail),
        "select * from (select q_medicine.name,q_manual.old_use from "
        "q_medicine,manual_population as q_manual where "
        "q_medicine.manual_id=q_manual.id)where name like'%阿%'");
    for (const std::string& other : {
             "select * from (select q_medicine.name,q_manual.interaction" + tail,
             "select * from (select name,q_manual.old_use" + tail,
             "select * from (select q_medicine.name,d.old_use" + tail,
             "select name from (select q_medicine.name,q_manual.old_use" + tail,
             std::string("select * from (select q_medicine.name,q_manual.old_use from "
                         "q_medicine,q_manual where q_medicine.manual_id = q_manual.id)"),
             std::string("select * from (select q_medicine.name,q_manual.old_use from "
                         "q_medicine,q_manual,q_ccmi where q_medicine.manual_id=q_manual.id)"),
             std::string("select * from (select q_medicine.name,q_manual.old_use from "
                         "q_medicine,q_manual where q_medicine.manual_id=q_manual.id"),
         }) {
        EXPECT_EQ(JoinedFromCopies(drugs, other), "") << other;
    }
}

// The copies find their rows in the order their sources' indexes give; an index added to or
// taken from a source, or a column declared anew, leaves the copy unused (the rows unchanged).
TEST(ListCopies, AreNotUsedOnceTheirSourcesIndexesOrColumnsChange) {
    const struct {
        const char* name;
        const char* diseaseSql;
        const char* drugSql;
    } kChanges[] = {
        {"index-added", "create index d_disease_py_plain on d_disease (py)",
         "create index q_medicine_brand on q_medicine (brand_name collate nocase)"},
        {"index-dropped", "drop index d_disease_py_nocase",
         "drop index q_medicine_pinyin_short_name_nocase"},
        {"copy-redeclared",
         "create table d2 as select * from disease_list; drop table disease_list; "
         "alter table d2 rename to disease_list",
         "create table d3 as select * from drug_list; drop table drug_list; "
         "alter table d3 rename to drug_list"},
    };
    for (const auto& change : kChanges) {
        SCOPED_TRACE(change.name);
        const fs::path altered =
            AlteredSample(std::string("copies-") + change.name, change.diseaseSql, change.drugSql);
        testing::LoadedForm loaded(altered.string());
        shell::Form1& f = *loaded.form;
        EXPECT_FALSE(f.Databases().DiseaseConnection.ListCopyCurrent("d_disease"));
        EXPECT_FALSE(f.Databases().DrugConnection.ListCopyCurrent("q_medicine"));
        f.Query().SetFormTrace([&](const DatabaseConnection& connection, const std::string& text,
                                   const std::string& executed) {
            SCOPED_TRACE(text);
            EXPECT_EQ(executed.find("from disease_list"), std::string::npos) << executed;
            EXPECT_EQ(executed.find("from drug_list"), std::string::npos) << executed;
            EXPECT_EQ(store::RowsAsText(connection.handle(), executed),
                      store::RowsAsText(connection.handle(), text));
        });
        for (const char* key : kKeys) {
            f.Text1.SetText("");
            f.Text1.SetText(key);
        }
        f.Query().SetFormTrace(nullptr);
    }
}

TEST(DerivedTablesOfAFreshBuild, TheSampleCountsOfTheIssueHold) {
    // Four times the rows: every search count and suggestion list four times as long.
    const fs::path altered =
        AlteredSample("counts", kAlterations[0].diseaseSql, kAlterations[0].drugSql);
    const std::string script =
        "type Text1 安莫\nprint List1.ListCount\ntype Text1 肺炎\n"
        "click Label11\nprint Option1.Caption\nprint Option2.Caption\n";
    const std::string once = Drive(ZEMORIX_SAMPLE_DB_DIR, script);
    const std::string fourfold = Drive(altered, script);
    EXPECT_EQ(
        once,
        "List1.ListCount = 1\nOption1.Caption = 相关疾病(1)\nOption2.Caption = 相关药品(12)\n");
    EXPECT_EQ(
        fourfold,
        "List1.ListCount = 4\nOption1.Caption = 相关疾病(4)\nOption2.Caption = 相关药品(48)\n");
    EXPECT_EQ(
        fourfold,
        Drive(AlteredSample("counts-without",
                            std::string(kAlterations[0].diseaseSql) + ";drop table search_gram",
                            std::string(kAlterations[0].drugSql) + ";drop table search_gram"),
              script));
}

TEST(DerivedFingerprint, CatchesEveryKindOfChange) {
    const fs::path folder = AlteredSample("fingerprint", "", "");
    const fs::path file = folder / "ktrx02.dat";
    Execute(file, "create table t (a text, b text); insert into t values ('x', 'y'), ('z', null)");
    const std::vector<DerivedSource> sources = {{"t", {"a", "b"}, ""}};
    const auto matches = [&] {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        SqliteHandle db(raw);
        return FingerprintsMatch(raw, "d", sources);
    };
    Execute(file, "create table d (x)");
    EXPECT_FALSE(matches());  // nothing recorded
    {
        sqlite3* raw = nullptr;
        sqlite3_open(file.c_str(), &raw);
        SqliteHandle db(raw);
        RecordFingerprints(raw, "d", sources);
    }
    EXPECT_TRUE(matches());
    // Each change below is undone before the next; each alone must be caught.
    const char* const changes[][2] = {
        {"update t set b = 'Y' where a = 'x'", "update t set b = 'y' where a = 'x'"},
        {"update t set b = '' where a = 'z'", "update t set b = null where a = 'z'"},
        {"update t set a = 'z', b = null where rowid = 1; update t set a = 'x', b = 'y' where "
         "rowid = 2",
         "update t set a = 'x', b = 'y' where rowid = 1; update t set a = 'z', b = null where "
         "rowid = 2"},
        {"insert into t values ('w', 'v')", "delete from t where a = 'w'"},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change[0]);
        Execute(file, change[0]);
        EXPECT_FALSE(matches());
        Execute(file, change[1]);
    }
    // A change that leaves the source's rows as they were (rowids included) is no change.
    EXPECT_TRUE(matches());
    Execute(file, "delete from t where a = 'z'; insert into t values ('z', null)");
    EXPECT_TRUE(matches());  // the same rowid 2 again, as the engine reuses the largest
    // The table recorded with other columns than this program pairs.
    EXPECT_FALSE([&] {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        SqliteHandle db(raw);
        return FingerprintsMatch(raw, "d", {{"t", {"a"}, ""}});
    }());
    Execute(file, "drop table d");
    EXPECT_FALSE(matches());
}

// The sample's drug list made hard to copy, then its initial_list built again as the builders
// build it: drugs of the same name (ties, which only the order in which the text finds its rows
// decides) with initials that differ in case, names that differ in Latin case only, a NULL name,
// a drug without initials and an insert that is there twice (two rows of the join).
// With `grams`, the pairs are built again too (before the list, whose fingerprints hold the
// schema), so that both are current.
fs::path HardDrugList(const std::string& name, bool grams = false) {
    const fs::path folder = AlteredSample(
        name, "",
        "insert into q_medicine select * from q_medicine where rowid % 3 = 0; "
        "update q_medicine set pinyin_short_name = lower(pinyin_short_name) where rowid % 4 = 0; "
        "insert into q_medicine (id, name, pinyin_short_name, brand_name, manual_id) select "
        "id, lower(name) || 'x', pinyin_short_name, brand_name, manual_id from q_medicine "
        "where rowid % 5 = 0; "
        "update q_medicine set name = upper(name) where name like '%x' and rowid % 2 = 0; "
        "update q_medicine set name = null where rowid = 7; "
        "update q_medicine set pinyin_short_name = null where rowid = 8; "
        "insert into q_manual select * from q_manual where rowid = (select min(rowid) from "
        "q_manual); "
        "drop table initial_list; drop table drug_name_rank; "
        "delete from derived_fingerprint where derived = 'initial_list'" +
            std::string(grams ? "; drop table search_gram; delete from derived_fingerprint "
                                "where derived = 'search_gram'"
                              : ""));
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open((folder / "ktrx03.dat").c_str(), &raw), SQLITE_OK);
    SqliteHandle db(raw);
    RegisterPinyinCollation(raw);
    if (grams) {
        // One transaction, as the builder writes: not one per pair.
        EXPECT_EQ(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        WriteSearchGrams(raw, "ktrx03");
        EXPECT_EQ(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    WriteInitialList(raw);
    return folder;
}

// Every initial of the drop-down, none (the whole list), a lower-case one and one no drug has.
std::vector<std::string> ListPatterns() {
    std::vector<std::string> patterns = {"", "a", "XYZ"};
    for (char c = 'A'; c <= 'Z'; ++c) {
        patterns.emplace_back(1, c);
    }
    return patterns;
}

TEST(InitialList, GivesTheRowsOfTheTextForEveryInitial) {
    const fs::path folder = HardDrugList("initial-list");
    const auto databases = MedicalDatabases::OpenInFolder(folder.string());
    ASSERT_TRUE(databases->DrugConnection.InitialListCurrent());
    sqlite3* db = databases->DrugConnection.handle();
    for (const std::string& pattern : ListPatterns()) {
        SCOPED_TRACE(pattern);
        const std::vector<std::string> expected =
            store::RowsAsText(db, drug::InitialListText(pattern));
        EXPECT_EQ(store::RowsAsText(db, drug::InitialListFromCopy(pattern)), expected);
        if (pattern.empty()) {
            // The fixture holds what it is meant to: ties and a NULL name (after the column
            // names).
            ASSERT_GT(expected.size(), 3u);
            EXPECT_EQ(expected[1].rfind("<null>|", 0), 0u);
            std::set<std::string> names;
            size_t tied = 0;
            for (const std::string& row :
                 std::vector<std::string>(expected.begin() + 1, expected.end())) {
                tied += names.insert(row.substr(0, row.find('|'))).second ? 0 : 1;
            }
            EXPECT_GT(tied, 10u);
        }
    }
}

// The searches' drug lists, found through the pairs and put in the order of the names' ranks by
// the program, give the rows of their texts: ties in table order, the NULL name first.
TEST(InitialList, DrugListsInRankOrderGiveTheRowsOfTheirTexts) {
    testing::LoadedForm loaded(HardDrugList("ranked-search", true).string());
    shell::Form1& f = *loaded.form;
    ASSERT_TRUE(f.Databases().DrugConnection.SearchGramsCurrent());
    ASSERT_TRUE(f.Databases().DrugConnection.InitialListCurrent());
    size_t ranked = 0;
    bool nullNameFirst = false;
    f.Query().SetFormTrace([&](const DatabaseConnection& connection, const std::string& text,
                               const std::string& executed) {
        if (executed.find("zemorix_key_by_name_rank") == std::string::npos) {
            return;
        }
        ++ranked;
        const std::vector<std::string> rows = store::RowsAsText(connection.handle(), text);
        EXPECT_EQ(store::RowsAsText(connection.handle(), executed), rows) << text;
        nullNameFirst =
            nullNameFirst || (rows.size() > 2 && rows[1].find("<null>") != std::string::npos);
    });
    // Names, brands (the NULL name's among them), disease keywords; typed brand initials.
    for (const char* key : {"胶囊", "片", "安", "头孢", "炎"}) {
        f.Text1.SetText(key);
        f.Label11.UserClick();
    }
    for (const char* typed : {"a", "x", "安"}) {
        f.Text1.SetText(typed);
    }
    f.Query().SetFormTrace(nullptr);
    EXPECT_GT(ranked, 8u);
    EXPECT_TRUE(nullNameFirst);
}

TEST(InitialList, IsNotUsedOnceItsSourcesChange) {
    // Each on a fresh copy of the hard list: a drug renamed, an insert's id changed, a drug
    // added, an index that could change the order in which the text finds its rows.
    const char* const changes[] = {
        "update q_medicine set name = '安莫新品胶囊' where rowid = 3",
        "update q_manual set id = id || '0' where rowid = 2",
        "insert into q_medicine (name, pinyin_short_name, manual_id) select 'A', 'A', id from "
        "q_manual limit 1",
        "create index q_medicine_name_pinyin on q_medicine (name)",
    };
    int n = 0;
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        const fs::path folder = HardDrugList("initial-list-changed-" + std::to_string(n++));
        Execute(folder / "ktrx03.dat", change);
        const auto databases = MedicalDatabases::OpenInFolder(folder.string());
        EXPECT_FALSE(databases->DrugConnection.InitialListCurrent());
    }
}

}  // namespace
}  // namespace zemorix::store
