/*
 * Tests the disease summary shown when a row of the related-diseases list is chosen, run against
 * the "disease" fixture databases. The fixture puts five rows into List2 and records every change
 * of Text2. Each test then selects rows and checks the captions, the page, the queries run and the
 * panel refills. A last test checks that DecodeSectionText turns each pair of double quotes into
 * one, after encoding with a parsed key.
 */
#include <gtest/gtest.h>

#include "disease/disease_page.h"
#include "test_databases.h"

namespace zemorix::disease {
namespace {

// The related-diseases list is filled by the keyword search; here the test fills it.
class DiseaseSummary : public ::testing::Test {
  protected:
    testing::LoadedForm loaded{testing::FixtureDatabases("disease")};
    shell::Form1& f = *loaded.form;
    // Each change of Text2 is appended, so a case compares the whole sequence, including a
    // clearing to "".
    std::vector<std::string> panelRefills;

    void SetUp() override {
        for (const char* row : {"高血压病", "冠心病", "肺炎", "很遗憾！请关注更新。", "无此病"}) {
            f.List2.AddItem(row);
        }
        f.Text2.Change = [this] { panelRefills.push_back(f.Text2.Text()); };
    }
};

TEST_F(DiseaseSummary, ShowsTheOverviewAndLoadsTheRelatedTerms) {
    struct Case {
        int row;
        const char* text5;
        const char* page;
        std::vector<std::string> refills;  // every change of Text2, in order
    };
    const Case cases[] = {
        {0, "1", "概述（明文）", {"硝苯地平|氨氯地平|头痛"}},  // Text2 was empty already
        // Choosing the same disease again refills the panel: the slot is cleared first.
        {0, "1", "概述（明文）", {"", "硝苯地平|氨氯地平|头痛"}},
        {1, "2", "冠心病概述", {"暂无关联查询！"}},        // empty related terms
        {2, "3", "了解更多此信息，请点击查看全部。", {}},  // no relation row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Cleared per case so each case sees only the refills its own selection caused.
        panelRefills.clear();
        f.List2.UserSelect(c.row);
        EXPECT_EQ(f.Text3.Text(), f.List2.List(c.row));
        EXPECT_EQ(f.Label2.Caption(), f.List2.List(c.row));
        EXPECT_EQ(f.Text5.Text(), c.text5);
        EXPECT_EQ(f.Text4.Text(), c.page);
        EXPECT_EQ(f.WebBrowser1.Html(), c.page);
        EXPECT_EQ(panelRefills, c.refills);
    }
    // The last case (row 2) leaves no refill, so Text2 still holds what row 1 left there.
    EXPECT_EQ(f.Text2.Text(), "暂无关联查询！");
}

TEST_F(DiseaseSummary, RunsTheSummaryQueriesAsWritten) {
    std::vector<std::string> queries;
    f.Query().SetTrace([&](const store::DatabaseConnection& connection, const std::string& sql) {
        queries.push_back(connection.name() + ": " + sql);
    });
    f.List2.UserSelect(0);
    EXPECT_EQ(
        queries,
        (std::vector<std::string>{
            "DiseaseConnection: select * from d_disease where name like '高血压病' order by name",
            "DiseaseConnection: select * from d_disease_medicine_relation where disease_id "
            "like'1'"}));
}

TEST_F(DiseaseSummary, NoResultRowIsShownAsThePageWithoutAQuery) {
    f.List2.UserSelect(0);
    // A marker value: if it is unchanged after row 3 is selected, that selection ran no query.
    f.Query().SqlText = "untouched";
    f.List2.UserSelect(3);
    EXPECT_EQ(f.WebBrowser1.Html(), "很遗憾！请关注更新。");
    EXPECT_EQ(f.Query().SqlText, "untouched");
    EXPECT_EQ(f.Text4.Text(), "概述（明文）");
    EXPECT_EQ(f.Text5.Text(), "1");
}

TEST_F(DiseaseSummary, UnknownNameKeepsThePreviousSummary) {
    f.List2.UserSelect(0);
    f.List2.UserSelect(4);
    EXPECT_EQ(f.Label2.Caption(), "无此病");
    EXPECT_EQ(f.Text5.Text(), "1");
    EXPECT_EQ(f.WebBrowser1.Html(), "概述（明文）");
    // After the unknown name, SqlText still holds row 0's relation query.
    EXPECT_EQ(f.Query().SqlText,
              "select * from d_disease_medicine_relation where disease_id like'1'");
}

TEST_F(DiseaseSummary, EmptyListDoesNothing) {
    f.List2.Clear();
    // Clicking with no rows must leave the page empty and not read a row.
    f.List2.Click();
    EXPECT_EQ(f.WebBrowser1.Html(), "");
}

TEST(DecodeSectionText, QuotePairsBecomeOneQuoteFromLeftToRight) {
    const store::DecoderKey key = *store::ParseDecoderKey("5a3c9e017bd24f6688aa");
    const store::FieldDecoder decoder(key);
    // Pairs are taken from the left: "a\"\"\"b" pairs its first two quotes into one and keeps the
    // third, giving a""b; a lone quote stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"a\"\"b", "a\"b"}, {"a\"\"\"b", "a\"\"b"}, {"\"\"\"\"", "\"\""},
        {"\"", "\""},       {"无引号", "无引号"},
    };
    for (const auto& [plain, shown] : cases) {
        EXPECT_EQ(DecodeSectionText(store::EncodeField(plain, key), decoder), shown) << plain;
    }
}

}  // namespace
}  // namespace zemorix::disease
