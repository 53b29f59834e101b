/*
 * Tests the printed-page helpers against a form loaded from the sample databases. It checks the
 * title ShownPageTitle reports as the user moves through the views and how a title is read from
 * page markup. It also checks how PrintHeaderLine joins its parts and how SafeFileName turns a
 * title into a file name. Search enters a key in Text1 and clicks Picture3.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/printed_page.h"
#include "test_databases.h"

namespace zemorix::shell {
namespace {

class PrintedPage : public ::testing::Test {
  protected:
    // f refers into loaded, so loaded must stay declared first, because members initialise in
    // declaration order.
    testing::LoadedForm loaded{ZEMORIX_SAMPLE_DB_DIR};
    Form1& f = *loaded.form;

    void Search(const std::string& key) {
        f.Text1.SetText(key);
        f.Picture3.UserClick();
    }
};

// What the user reads as the page's name, through the modules and the search view.
TEST_F(PrintedPage, TheTitleIsTheNameTheUserReadsAboveOrAtTheTopOfThePage) {
    EXPECT_EQ(ShownPageTitle(f), "") << "no page yet";

    f.Label1.UserClick();
    f.List6.UserSelect(0);
    EXPECT_EQ(ShownPageTitle(f), f.List6.Text()) << "a disease page opens with its name";

    f.Label3.UserClick();
    f.List6.UserSelect(0);
    EXPECT_EQ(ShownPageTitle(f), "阿达帕林凝胶") << "a drug summary: its generic name, no heading";

    Search("高血压");
    // These asserts stop the test on a failed search, instead of letting the failure show up as a
    // wrong title.
    ASSERT_EQ(f.Text12.Text(), "0");
    ASSERT_GE(f.List2.ListIndex(), 0);
    EXPECT_EQ(ShownPageTitle(f), f.List2.Text()) << "a summary without title: the chosen disease";
    f.Option2.UserClick();
    EXPECT_EQ(ShownPageTitle(f), f.List3.Text()) << "the chosen drug";
    f.Picture8.UserClick();
    EXPECT_EQ(ShownPageTitle(f), f.List3.Text()) << "the drug opened in full";

    f.Label4.UserClick();
    f.List1.UserSelect(0);
    const std::string article = f.List1.Text();
    f.List1.DblClick();
    EXPECT_EQ(ShownPageTitle(f), article) << "an article: the title above it";
}

TEST_F(PrintedPage, APageTitleIsReadFromTheOpeningBoldLineOnly) {
    struct Case {
        const char* page;
        const char* title;
    };
    f.Label2.SetVisible(false);
    f.Label10.SetVisible(false);
    // The cases show entities decoded and blanks trimmed, ideographic ones included. A bold
    // opening ends at </BR>, and a bracketed label before the name is dropped. Text before any
    // bold wins, and a page without markup gives its first line.
    const Case cases[] = {
        {"", ""},
        {"<P></P>  <B></B>", ""},
        {"<P><B><SPAN>  A&amp;B&lt;1&gt; 片　</SPAN></B></P>正文", "A&B<1> 片"},
        {"<P><B>【药品通用名称】氯化钠注射液</BR>【英语名称】Sodium</B>", "氯化钠注射液"},
        // An article whose text comes first: its bold words further down are no title.
        {"<P>服药须知。<B>注意</B></P>", "服药须知。"},
        {"很遗憾！请关注更新。", "很遗憾！请关注更新。"},
        {"\r\n第一行\r\n第二行", "第一行"},
        {"<P>未闭合的标签 <B", "未闭合的标签"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        f.ShowHtmlPage(f.WebBrowser1, c.page);
        EXPECT_EQ(ShownPageTitle(f), c.title);
    }
    // A page that is all words: its first ones, cut at a character's end.
    f.ShowHtmlPage(f.WebBrowser1, std::string(100, 'x') + "药");
    // 100 letters become 90 plus an ellipsis. 89 letters followed by two three-byte characters
    // give 89 plus an ellipsis, since a 90-byte cut would split the first of those characters.
    EXPECT_EQ(ShownPageTitle(f), std::string(90, 'x') + "…");
    f.ShowHtmlPage(f.WebBrowser1, std::string(89, 'x') + "药品");
    EXPECT_EQ(ShownPageTitle(f), std::string(89, 'x') + "…");
}

TEST_F(PrintedPage, TheHeaderNamesTheTitleTheDataVersionAndTheDate) {
    const std::string version = DataVersion(f);
    EXPECT_NE(version.find("示例数据"), std::string::npos) << version;
    // Parts are separated by two ideographic spaces. An empty version drops its part, and the
    // sample flag appends a marker at the end.
    EXPECT_EQ(PrintHeaderLine("肺结核", version, "2026-12-13"),
              "肺结核　　数据版本：" + version + "　　日期：2026-12-13");
    EXPECT_EQ(PrintHeaderLine("肺结核", "", "2026-12-13"), "肺结核　　日期：2026-12-13");
    // Sample data is marked as such on every page that leaves the screen.
    EXPECT_TRUE(f.SampleData);
    EXPECT_EQ(PrintHeaderLine("肺结核", "", "2026-12-13", f.SampleData),
              "肺结核　　日期：2026-12-13　　【示例数据，非真实临床资料】");
}

TEST(SafeFileName, KeepsTheNameAndDropsWhatAFileSystemRefuses) {
    struct Case {
        std::string title;
        std::string name;
    };
    // Worked case: ../../etc/passwd has its slashes turned into underscores, giving
    // .._.._etc_passwd, and then its leading dots trimmed, giving _.._etc_passwd. A name left
    // empty becomes Zemorix.
    const Case cases[] = {
        {"肺结核", "肺结核"},
        {"复方磺胺甲噁唑/甲氧苄啶片", "复方磺胺甲噁唑_甲氧苄啶片"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {"0.9%氯化钠注射液(100ml)", "0.9%氯化钠注射液(100ml)"},
        {"换\n行\t与\x7f控制\u0085字符", "换行与控制字符"},
        {"  ..隐藏  ", "隐藏"},
        {"结尾.. ", "结尾"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"", "Zemorix"},
        {"\x01\x02", "Zemorix"},
        {"..", "Zemorix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(SafeFileName(c.title), c.name);
    }
    // Long names end within the limit, at a character's end.
    const std::string longName = SafeFileName(std::string(1, 'x') + std::string(300, '\0') + "");
    EXPECT_EQ(longName, "x");
    std::string chinese;
    for (int i = 0; i < 100; ++i) {
        chinese += "药";
    }
    const std::string cut = SafeFileName(chinese);
    // 300 bytes of three-byte characters are cut to 180 bytes, which is sixty whole characters.
    EXPECT_EQ(cut.size(), 180u);
    EXPECT_EQ(cut, chinese.substr(0, 180));
}

}  // namespace
}  // namespace zemorix::shell
