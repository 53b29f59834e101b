// What the desktop and the driver take from the user and what the view is given: text without
// control characters, pages within the engine's means.
#include <gtest/gtest.h>

#include <string>

#include "forms/typed_text.h"
#include "shell/page_bound.h"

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

TEST(PageBound, CountsNestingAsTheParserBuildsIt) {
    const std::pair<std::string, int> cases[] = {
        {"<div><div><span>x</span></div></div>", 3},
        {"<P>a<P>b<P>c<br><img src=x><hr/>", 0},  // closed by the parser, or empty
        {"<table><tr><td>1<td>2</table>", 1},
        {"<!-- <div><div><div> -->text", 0},
        {"<FONT><FONT><FONT>text", 3},
        {"</div></div><b>x", 1},
        {"<div", 0},
    };
    for (const auto& [page, depth] : cases) {
        EXPECT_EQ(shell::NestingDepth(page, 100), depth) << page;
    }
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
