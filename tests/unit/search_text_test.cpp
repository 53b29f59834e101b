/*
 * Checks the search's text helpers: trimming removes ASCII spaces at both ends only, a key ends at
 * the first ASCII bracket, square brackets and the apostrophe are refused, and a drug reads as its
 * name with the brand in brackets.
 */
#include <gtest/gtest.h>

#include "search/search_text.h"

namespace zemorix::search {
namespace {

TEST(SearchText, OnlyAsciiSpacesAreTrimmed) {
    struct Case {
        const char* typed;
        const char* trimmed;
    };
    // Tabs and the full-width blank stay; inner spaces stay too, so " 止 咳 " becomes "止 咳".
    for (const Case& c :
         {Case{"  止咳  ", "止咳"}, Case{"   ", ""}, Case{"", ""}, Case{"\t止咳", "\t止咳"},
          Case{"　止咳　", "　止咳　"}, Case{" 止 咳 ", "止 咳"}}) {
        EXPECT_EQ(TrimAsciiSpaces(c.typed), c.trimmed) << c.typed;
    }
}

TEST(SearchText, KeyStopsAtTheFirstAsciiBracket) {
    struct Case {
        const char* entry;
        const char* key;
    };
    // Full-width brackets do not end the key, and an entry that opens with "(" gives an empty key.
    for (const Case& c :
         {Case{"阿莫西林胶囊(安莫欣)", "阿莫西林胶囊"}, Case{"止咳糖浆", "止咳糖浆"},
          Case{" 止咳(a)(b)", " 止咳"}, Case{"(安莫欣)", ""},
          Case{"儿童退热药（家长必读）", "儿童退热药（家长必读）"}}) {
        EXPECT_EQ(KeyBeforeBracket(c.entry), c.key) << c.entry;
    }
}

TEST(SearchText, RefusesBracketsAndTheApostropheAnywhere) {
    for (const char* text : {"[", "止咳]", "止'咳", "a[b]"}) {
        EXPECT_TRUE(HasRefusedCharacter(text)) << text;
    }
    // Full-width look-alikes and the wildcards "%" and "_" are let through.
    for (const char* text : {"", "止咳", "％", "（）", "【咳】", "%_"}) {
        EXPECT_FALSE(HasRefusedCharacter(text)) << text;
    }
}

TEST(SearchText, DrugReadsAsNameWithBrandInBrackets) {
    EXPECT_EQ(DrugDisplayText("止咳糖浆", "止咳宁"), "止咳糖浆(止咳宁)");
    // An empty brand adds no brackets.
    EXPECT_EQ(DrugDisplayText("右美沙芬片", ""), "右美沙芬片");
}

}  // namespace
}  // namespace zemorix::search
