// What the desktop and the driver take from the user and what the view is given: text without
// control characters, pages within the engine's means.
#include <gtest/gtest.h>

#include <string>

#include "forms/typed_text.h"
#include "shell/page_bound.h"
#include "store/sql_quote.h"

namespace zemorix {
namespace {

TEST(TypedText, DropsControlCharactersAndKeepsEverythingElse) {
    const std::pair<std::string, std::string> cases[] = {
        {std::string("感\0冒", 7), "感冒"},
        {"\t头痛\r\n", "头痛"},
        {"a\x1b[31mb\x7f", "a[31mb"},
        {"x\xc2\x85y\xc2\x9f", "xy"},                          // U+0085, U+009F
        {"\xc2\xa0\xc2\xb7 %_'[]", "\xc2\xa0\xc2\xb7 %_'[]"},  // U+00A0 and · stay
        {"阿司匹林（肠溶）😀", "阿司匹林（肠溶）😀"},
        {"", ""},
    };
    for (const auto& [typed, kept] : cases) {
        EXPECT_EQ(forms::TypedText(typed), kept);
    }
}

// The last wall before the engine: a query text whatever its source (a kept place, a script)
// reaches it without a control character that would cut it short; its line ends stay.
TEST(QueryText, HoldsNoControlCharacterButItsLineEnds) {
    const std::pair<std::string, std::string> cases[] = {
        {std::string("select * from d_disease where name ='感\0冒'", 45),
         "select * from d_disease where name ='感冒'"},
        {"select 1\r\nfrom t\twhere a='\x01\x1f\x7f'", "select 1\r\nfrom t\twhere a=''"},
        {"where a='x\xc2\x85y\xc2\xa0'", "where a='xy\xc2\xa0'"},  // U+0085 goes, U+00A0 stays
        {"select * from q_medicine", "select * from q_medicine"},
    };
    for (const auto& [given, run] : cases) {
        EXPECT_EQ(store::WithoutControlCharacters(given), run);
    }
}

TEST(PageBound, CountsNestingAsTheParserBuildsIt) {
    const std::pair<std::string, int> cases[] = {
        {"<div><div><span>x</span></div></div>", 3},
        {"<P>a<P>b<P>c<br><img src=x><hr/>", 1},  // each p closed by the next; br, img empty
        {"<table><tr><td>1<td>2</table>", 4},     // table, its body, the row, the cell
        {"<table><td><table><td><table><td>x", 12},
        {"<ul><li>a<li>b<ul><li>c</ul></ul>", 4},
        {"<!-- <div><div><div> -->text", 0},
        {"<!--><div><div><div>", 3},  // "<!-->" is a whole comment
        {"<!---><div><div>", 2},
        {"<!-- a --!><div>", 1},
        {"<div/><div/><div/>", 3},  // "/>" closes nothing but an empty element
        {"<FONT><FONT><FONT>text", 3},
        {"</div></div><b>x", 1},
        {"<p><div>x</div>", 1},  // a div closes the p
        {"a < b <!DOCTYPE html><div", 0},
    };
    for (const auto& [page, depth] : cases) {
        EXPECT_EQ(shell::NestingDepth(page, 100), depth) << page;
    }
}

// What the engine must lay out is bounded too: very many elements, table cells or floats give
// way to the notice, a page just within them is shown.
TEST(PageBound, CountsElementsCellsAndFloats) {
    auto repeated = [](const std::string& part, int times) {
        std::string page;
        for (int i = 0; i < times; ++i) {
            page += part;
        }
        return page;
    };
    const struct {
        const char* name;
        std::string within;
        std::string beyond;
        const char* notice;
    } cases[] = {
        {"elements", repeated("<span>x</span>", shell::kPageMaxElements),
         repeated("<span>x</span>", shell::kPageMaxElements + 1), "个元素"},
        {"empty elements", repeated("<br>", shell::kPageMaxElements),
         repeated("<br>", shell::kPageMaxElements + 1), "个元素"},
        {"cells", "<table>" + repeated("<td>1", shell::kPageMaxCells) + "</table>",
         "<table>" + repeated("<td>1", shell::kPageMaxCells + 1) + "</table>", "个表格单元格"},
        {"floats", repeated("<b style=\"FLOAT: left\">x</b>", shell::kPageMaxFloats),
         repeated("<b style='float:right'>x</b>", shell::kPageMaxFloats + 1), "个浮动的方框"},
        {"tables in tables", repeated("<table><tr><td>", shell::kPageMaxTableDepth),
         repeated("<table><td>", shell::kPageMaxTableDepth + 1), "层表格中的表格"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(shell::OversizedPageNotice(c.within)) << c.name;
        const auto notice = shell::OversizedPageNotice(c.beyond);
        ASSERT_TRUE(notice) << c.name;
        EXPECT_NE(notice->find(c.notice), std::string::npos) << c.name;
    }
    EXPECT_EQ(shell::MeasurePage("<div style=\"float: none\">x</div>").floats, 0);
}

TEST(PageBound, OnlyPagesBeyondTheBoundsGiveWayToTheNotice) {
    std::string deep;
    for (int i = 0; i < shell::kPageMaxDepth; ++i) {
        deep += "<div>";
    }
    EXPECT_FALSE(shell::OversizedPageNotice(deep));
    EXPECT_NE(shell::OversizedPageNotice(deep + "<div>")->find("此页的层次太深"),
              std::string::npos);
    const std::string big(shell::kPageMaxBytes, 'x');
    EXPECT_FALSE(shell::OversizedPageNotice(big));
    EXPECT_NE(shell::OversizedPageNotice(big + "x")->find("此页内容太大（8.0 MB）"),
              std::string::npos);
}

}  // namespace
}  // namespace zemorix
