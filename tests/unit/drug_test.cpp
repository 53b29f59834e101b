/*
 * Tests the drug page pieces: the header composed from a q_medicine row, the drug window's header
 * slots, what selecting a related-drug row shows, the package insert cleanup and the image folder
 * URL. MedicineRow builds a one-row in-memory SQLite result from SQL literals, so
 * ComposeDrugHeader can be fed exactly the column values and types a case needs. DrugWindow loads
 * the "drug" fixture databases into a form. DrugSummary extends it by filling List3 and List4 by
 * hand and logging every Change of Text2.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "drug/image_folder.h"
#include "drug/package_insert_pages.h"
#include "shell/drug_header.h"
#include "shell/html_fragments.h"
#include "store/sqlite_handles.h"
#include "test_databases.h"

namespace zemorix::drug {
namespace {

// One q_medicine row made of SQL literals, read as the program reads a `select *` row.
class MedicineRow {
  public:
    // The connection handle passes to db_, which keeps it for as long as the row object lives.
    MedicineRow() {
        sqlite3* raw = nullptr;
        sqlite3_open(":memory:", &raw);
        db_.reset(raw);
    }

    // Every call opens the one member rs_, so each returned reference is the same recordset, now
    // holding the latest query.
    const store::Recordset& Open(const std::string& sql) {
        rs_.Open(db_.get(), sql);
        return rs_;
    }
    // Columns come in the order id, generic_name, name, pure_name, brand_name, english_name,
    // pinyin_name, then the flags. The arguments are pasted into the SQL as they are, so a text
    // must carry its own quotes ("'甲'"), while "null" gives a NULL column.
    const store::Recordset& Select(const std::string& generic, const std::string& english,
                                   const std::string& pinyin, const std::string& flags) {
        return Open("select 1 as id, " + generic + " as generic_name, 'n' as name, " +
                    "'p' as pure_name, null as brand_name, " + english + " as english_name, " +
                    pinyin + " as pinyin_name, " + flags);
    }

  private:
    store::SqliteHandle db_;
    store::Recordset rs_;
};

// The flag columns of a row: medicine, insurance, OTC, essential drug, banned for athletes.
std::string Flags(const char* medicine, const char* insurance, const char* otc,
                  const char* essential, const char* athletes) {
    // For example, Flags("0", "1", "1", "1", "1") gives "0 as medicine_type, 1 as insurance_type,
    // 1 as otc_type, 1 as basic_medicine, 1 as sportsman_forbidden".
    return std::string(medicine) + " as medicine_type, " + insurance + " as insurance_type, " +
           otc + " as otc_type, " + essential + " as basic_medicine, " + athletes +
           " as sportsman_forbidden";
}

// The expected header is the case's lines between HeaderLineOpen and PageTitleClose, followed by
// SectionRule.
std::string Wrapped(const std::string& lines) {
    return std::string(shell::HeaderLineOpen) + lines + std::string(shell::PageTitleClose) +
           std::string(shell::SectionRule);
}

TEST(DrugHeader, NamesAndFlagsInTheirOrder) {
    struct Case {
        const char* generic;
        const char* english;
        const char* pinyin;
        std::string flags;
        std::string lines;  // between the header's opening and closing fragments
    };
    // Traced through the cases: medicine 0 gives 化学药 and 1 gives 中成药. Insurance and OTC 1 give 甲类
    // and 2 gives 乙类. A 1 in the essential or athletes column adds its label. A 2 or 3 where it
    // has no meaning adds nothing. An empty name ('') drops its line just as NULL does, and the
    // 【本药品为】 label is present even when every column is NULL.
    const Case cases[] = {
        {"null", "null", "null", Flags("null", "null", "null", "null", "null"), "【本药品为】"},
        {"'甲'", "'E'", "'P'", Flags("0", "1", "1", "1", "1"),
         "【药品通用名称】甲</BR>【英语名称】E</BR>【汉语拼音】P</BR>【本药品为】化学药    "
         "医保甲类    OTC甲类    国家基本药物    运动员禁用    "},
        // The example of a chemical drug of insurance class B without names.
        {"''", "''", "null", Flags("0", "2", "0", "0", "0"), "【本药品为】化学药    医保乙类    "},
        {"'甲'", "null", "''", Flags("1", "null", "2", "null", "null"),
         "【药品通用名称】甲</BR>【本药品为】中成药    OTC乙类    "},
        {"null", "'E'", "null", Flags("2", "3", "3", "2", "2"), "【英语名称】E</BR>【本药品为】"},
        // Flags stored as text compare as numbers; an empty or other text is no flag.
        {"null", "null", "'P'", Flags("'1'", "' 2 '", "'1.0'", "''", "'是'"),
         "【汉语拼音】P</BR>【本药品为】中成药    医保乙类    OTC甲类    "},
        {"null", "null", "null", Flags("''", "'x1'", "'1x'", "'0x1'", "1.5"), "【本药品为】"},
    };
    // One row object serves every case; each Select reopens its recordset with the case's
    // literals.
    MedicineRow row;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(shell::ComposeDrugHeader(row.Select(c.generic, c.english, c.pinyin, c.flags)),
                  Wrapped(c.lines));
    }
}

TEST(DrugHeader, GenericNameIsReadByPosition) {
    MedicineRow row;
    // The second column, whatever its name; a column named generic_name elsewhere is not read.
    const std::string header = shell::ComposeDrugHeader(
        row.Open("select 1 as id, '第二列' as second, 'x' as generic_name, " +
                 Flags("null", "null", "null", "null", "null") +
                 ", null as english_name, null as pinyin_name"));
    EXPECT_EQ(header, Wrapped("【药品通用名称】第二列</BR>【本药品为】"));
}

class DrugWindow : public ::testing::Test {
  protected:
    testing::LoadedForm loaded{testing::FixtureDatabases("drug")};
    shell::Form1& f = *loaded.form;
};

TEST_F(DrugWindow, HeadersStoreTheNamesInTheirOwnSlots) {
    store::Recordset& rs =
        f.Query().Run(f.Databases().DrugConnection, "select * from q_medicine where id like '5'");
    shell::BuildDrugHeader(f, rs);
    // The plain header is copied here because BuildTitledDrugHeader overwrites f.HeaderText, and
    // the expected titled header is built from this copy.
    const std::string header = f.HeaderText;
    EXPECT_EQ(f.Text19.Text(), "奥美拉唑肠溶胶囊");
    EXPECT_EQ(f.Text18.Text(), " 奥美拉唑 ");
    EXPECT_EQ(header, Wrapped("【药品通用名称】奥美拉唑肠溶胶囊</BR>【本药品为】化学药    "));

    // The titled header, for the full page of a related drug: the clicked row's text as a
    // centred title in front, the names in Text7 and Text6; Text19 and Text18 stay.
    f.Text19.SetText("之前的药品");
    f.Text18.SetText("之前");
    f.Label2.SetCaption("奥美拉唑肠溶胶囊(奥舒宁)");
    shell::BuildTitledDrugHeader(f, rs);
    EXPECT_EQ(f.HeaderText, std::string(shell::PageTitleOpen) + "奥美拉唑肠溶胶囊(奥舒宁)" +
                                std::string(shell::PageTitleClose) + header);
    EXPECT_EQ(f.Text7.Text(), "奥美拉唑肠溶胶囊");
    EXPECT_EQ(f.Text6.Text(), " 奥美拉唑 ");
    EXPECT_EQ(f.Text19.Text(), "之前的药品");
    EXPECT_EQ(f.Text18.Text(), "之前");
    // Neither builder closes the query's recordset that it was given.
    EXPECT_TRUE(rs.IsOpen());
}

// The related-drugs list is filled by the keyword search; here the test fills it.
class DrugSummary : public DrugWindow {
  protected:
    std::vector<std::string> panelRefills;

    void SetUp() override {
        // List3 rows and List4 ids pair by index. Row 3 has an empty id and stands for "no
        // result"; row 4's id 999 is one the fixture has no drug for.
        const std::pair<const char*, const char*> rows[] = {
            {"阿莫西林胶囊(安莫欣)", "1"}, {"安乃近片", "11"}, {"氨茶碱片", "3"},
            {"很遗憾！请关注更新。", ""},  {"无此药", "999"},
        };
        for (const auto& [row, id] : rows) {
            f.List3.AddItem(row);
            f.List4.AddItem(id);
        }
        // Logging each new Text2 value lets the test count how often the keyword panel would be
        // refilled.
        f.Text2.Change = [this] { panelRefills.push_back(f.Text2.Text()); };
    }
};

TEST_F(DrugSummary, ShowsTheOverviewAndLoadsKeywordsAndManualId) {
    struct Case {
        int row;
        const char* page;
        const char* keywords;
        const char* manualId;
    };
    // An empty manualId means the drug has no package insert; Text8 is then emptied rather than
    // left alone.
    const Case cases[] = {
        {0, "阿莫西林概述", "扁桃体炎|中耳炎", "101"},
        {1, "安乃近概述", "暂无关联查询！", ""},  // no package insert
        {2, "了解更多此信息，请点击查看全部。", "暂无关联查询！", "103"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        f.List3.UserSelect(c.row);
        EXPECT_EQ(f.Text3.Text(), f.List4.List(c.row));
        EXPECT_EQ(f.Label2.Caption(), f.List3.List(c.row));
        EXPECT_EQ(f.Text4.Text(), c.page);
        EXPECT_EQ(f.WebBrowser1.Html(), c.page);
        EXPECT_EQ(f.Text2.Text(), c.keywords);
        EXPECT_EQ(f.Text8.Text(), c.manualId);
    }
    // The keyword slot is written, not cleared first: the same keywords twice refill nothing.
    EXPECT_EQ(panelRefills, (std::vector<std::string>{"扁桃体炎|中耳炎", "暂无关联查询！"}));
    // After the loop the query text is the one run for the last case, row 2 with id 3.
    EXPECT_EQ(f.Query().SqlText, "select * from q_medicine where id like '3' order by name");
}

TEST_F(DrugSummary, NoResultRowIsThePageAndQueriesNothing) {
    f.List3.UserSelect(0);
    // A marker value shows whether selecting the no-result row ran any query.
    f.Query().SqlText = "untouched";
    f.List3.UserSelect(3);
    EXPECT_EQ(f.WebBrowser1.Html(), "很遗憾！请关注更新。");
    EXPECT_EQ(f.Label2.Caption(), "很遗憾！请关注更新。");
    EXPECT_EQ(f.Query().SqlText, "untouched");
    EXPECT_EQ(f.Text8.Text(), "");
    // Text4 keeps the overview of row 0, since the no-result row writes only the page and the
    // caption.
    EXPECT_EQ(f.Text4.Text(), "阿莫西林概述");
}

TEST_F(DrugSummary, UnknownIdShowsThePreviousOverviewWithoutManualId) {
    f.List3.UserSelect(0);
    // Row 0 is selected first, so the test can see what the unknown id leaves standing: its
    // keywords and page stay, while Text8 is emptied.
    f.List3.UserSelect(4);
    EXPECT_EQ(f.Text3.Text(), "999");
    EXPECT_EQ(f.Text8.Text(), "");
    EXPECT_EQ(f.Text2.Text(), "扁桃体炎|中耳炎");
    EXPECT_EQ(f.WebBrowser1.Html(), "阿莫西林概述");
}

TEST(PackageInsertCleanup, StructureLosesBlankPairsThenQuestionMarks) {
    // Traced: two blanks form one pair and go ("a  b" to "ab"); three leave one ("a b"); four are
    // two pairs ("ab"). Then every ASCII '?' goes, so "?  ?" becomes "", while the full-width ？
    // stays.
    const std::pair<const char*, const char*> cases[] = {
        {"a  b", "ab"},     {"a   b", "a b"},   {"a    b", "ab"},
        {"a     b", "a b"}, {"a?b?", "ab"},     {"? ?", " "},
        {"?  ?", ""},       {" a b ", " a b "}, {"全角？留下", "全角？留下"},
    };
    for (const auto& [stored, shown] : cases) {
        EXPECT_EQ(CleanStructure(stored), shown) << stored;
    }
}

TEST(PackageInsertCleanup, PharmacokineticsNameTheImageFolder) {
    const std::string marker(kManualImageMarker);
    struct Case {
        std::string stored;
        std::string folder;
        std::string shown;
    };
    // Here only the question marks go; double blanks stay, unlike CleanStructure. Every marker is
    // replaced by the folder in one pass, and a text that differs from the marker is left alone.
    const Case cases[] = {
        {"<IMG src=\"" + marker + "/a.png\">?<IMG src=\"" + marker + "/b.png\">", "file:///p/KVXQ",
         "<IMG src=\"file:///p/KVXQ/a.png\"><IMG src=\"file:///p/KVXQ/b.png\">"},
        {marker + marker, "F", "FF"},
        // A replacement is not searched again, even when it holds the marker itself.
        {marker + "/x", "[" + marker + "]", "[" + marker + "]/x"},
        {"剂量?  两个空格", "F", "剂量  两个空格"},
        {"%MANUAL_IMAGE_PATH", "F", "%MANUAL_IMAGE_PATH"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CleanPharmacokinetics(c.stored, c.folder), c.shown) << c.stored;
    }
}

TEST(ImageFolder, AbsolutePathAsAFileUrl) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/zemorix/KVXQ", "file:///opt/zemorix/KVXQ"},
        {"/home/a b/x#1/50%?/KVXQ", "file:///home/a%20b/x%231/50%25%3F/KVXQ"},
        {"/程序/KVXQ", "file:///%E7%A8%8B%E5%BA%8F/KVXQ"},
        {"/a\"b'c/KVXQ", "file:///a%22b%27c/KVXQ"},
        {"", ""},
    };
    for (const auto& [folder, url] : cases) {
        EXPECT_EQ(ImageFolderUrl(folder), url) << folder;
    }
}

}  // namespace
}  // namespace zemorix::drug
