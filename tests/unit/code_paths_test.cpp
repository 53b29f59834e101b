// What only the program's own code reaches: the handlers of the hidden state slots, which the
// driver refuses to type into as no user can. Each case is a driver script on a fixture whose
// "set C TEXT" lines write a slot as the program's code writes it; "| " lines are the expected
// output, as in the scenarios; a line "#from here" starts the output that is compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "drive/script_driver.h"
#include "forms/text_box.h"
#include "test_databases.h"

namespace zemorix::drive {
namespace {

// Runs `script` on a fresh window over `fixture`; returns the output beside the expected one.
void ExpectScript(const std::string& fixture, const std::string& script) {
    // Each call loads its own form over the fixture's databases, so no slot, list or panel state
    // set by one test can reach another.
    testing::LoadedForm loaded{testing::FixtureDatabases(fixture)};
    // Collects everything the driver writes, print results and traced sql alike, in the order the
    // script caused them; the whole of it is compared once, at the end.
    std::ostringstream out;
    ScriptDriver driver(*loaded.program, loaded.clipboard, loaded.windows, out);
    std::string expected;
    // Each line is sorted by its start, in this order: expected output, a direct slot write, the
    // comparison marker, and anything else as a driver command. So a line beginning "| " is never
    // run, and "# " comment lines reach the driver like commands.
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| ", 0) == 0 || line == "|") {
            // Two characters are cut, so "| ListView1.ListCount = 2" adds "ListView1.ListCount =
            // 2\n", while a bare "|" (size 1) adds an empty line. Trailing blanks are kept, as the
            // empty item in "| ListView1.List(1) = " needs.
            expected += line.substr(std::min<size_t>(2, line.size())) + "\n";
        } else if (line.rfind("set ", 0) == 0) {
            // The slot name runs from after "set " to the next blank: in "set Text2 |右美沙芬片" the
            // blank is at 9, the name is substr(4, 5) = "Text2", and the text starts at 10.
            const size_t blank = line.find(' ', 4);
            // The name must find a TextBox; a missing control, or one of another kind, gives null.
            auto* slot =
                dynamic_cast<forms::TextBox*>(loaded.form->Find(line.substr(4, blank - 4)));
            // ASSERT returns from ExpectScript, so the rest of the script and the final comparison
            // are skipped.
            ASSERT_NE(slot, nullptr) << line;
            // ParseTextArgument unquotes the rest of the line, so `""` writes an empty slot and `"
            // 咳嗽 | 咳痰 "` keeps its blanks. SetText then writes the slot without the driver's
            // typing, which refuses these slots.
            slot->SetText(ParseTextArgument(line.substr(blank + 1)).value());
        } else if (line == "#from here") {
            // Expected lines met before the marker still join `expected`, so a script that uses
            // the marker must keep all its "| " lines after it.
            out.str("");  // what led here is checked where it stands in the scenarios
        } else {
            try {
                // A command the driver rejects throws ScriptError; FAIL() records it and returns,
                // so the output is then never compared.
                driver.RunLine(line);
            } catch (const ScriptError& error) {
                FAIL() << line << ": " << error.what();
            }
        }
    }
    // The comparison is exact and whole: an extra traced query, lines in another order or a
    // missing final newline all fail it.
    EXPECT_EQ(out.str(), expected);
}

// The related-terms panel's items from Text2, which the pages' related terms write.
TEST(CodePaths, RelatedTermsPanelItemsFromText2) {
    // The bar rule worked through: "|右美沙芬片|复方甘草片" loses its leading bar and gives 2 items.
    // "右美沙芬片||复方甘草片" gives 3, with an empty middle item. "|" leaves one empty first item, shown as
    // the placeholder. "||止咳糖浆" leaves "|止咳糖浆", so the placeholder and then 止咳糖浆. "暂无关联查询！" has no
    // bar and is kept as one term.
    ExpectScript("search", R"script(resize 15000 10000
type Text1 咳嗽
click Label11
click Check1
# The panel's items from Text2: a leading bar is dropped, the rest cut at every bar; two bars
# give an empty item, a bar at the end none, an empty first item reads "无关联查询"; terms
# are not trimmed.
set Text2 |右美沙芬片|复方甘草片
print ListView1
| ListView1.ListCount = 2
| ListView1.List(0) = 右美沙芬片
| ListView1.List(1) = 复方甘草片
| ListView1.Enabled = True
set Text2 右美沙芬片||复方甘草片
print ListView1
| ListView1.ListCount = 3
| ListView1.List(0) = 右美沙芬片
| ListView1.List(1) = 
| ListView1.List(2) = 复方甘草片
| ListView1.Enabled = True
set Text2 右美沙芬片|
print ListView1
| ListView1.ListCount = 1
| ListView1.List(0) = 右美沙芬片
| ListView1.Enabled = True
set Text2 |
print ListView1
| ListView1.ListCount = 1
| ListView1.List(0) = 无关联查询
| ListView1.Enabled = True
set Text2 ||止咳糖浆
print ListView1
| ListView1.ListCount = 2
| ListView1.List(0) = 无关联查询
| ListView1.List(1) = 止咳糖浆
| ListView1.Enabled = True
set Text2 " 咳嗽 | 咳痰 "
print ListView1
| ListView1.ListCount = 2
| ListView1.List(0) =  咳嗽 
| ListView1.List(1) =  咳痰 
| ListView1.Enabled = True
set Text2 暂无关联查询！
print ListView1
| ListView1.ListCount = 1
| ListView1.List(0) = 暂无关联查询！
| ListView1.Enabled = True
set Text2 ""
print ListView1
| ListView1.ListCount = 1
| ListView1.List(0) = 无关联查询
| ListView1.Enabled = True
# The same text again is no change: the panel keeps its items and selection.
set Text2 咳嗽|咳痰
select ListView1 1
set Text2 咳嗽|咳痰
print ListView1.ListIndex
| ListView1.ListIndex = 1)script");
}

// The search slot's own character check: the entry refuses these characters before they reach
// it, but a suggestion or a related term may carry one.
TEST(CodePaths, RefusedCharacterInTheSearchSlot) {
    // The text carries ' and ], both refused characters. Tracing spans only the write and no
    // "sql:" line is expected, so the write runs no query. List2 still holds the single result of
    // the earlier 结核 search.
    ExpectScript(
        "search",
        R"script(# A refused character empties Text10 and leaves the results as they were; the entry keeps
# its text.
type Text1 结核
click Label11
trace sql on
set Text10 结']核
trace sql off
print Text10
| Text10 = 
print Text1
| Text1 = 结核
print List2
| List2.ListCount = 1
| List2.List(0) = 肺结核
| List2.ListIndex = 0)script");
}

// The drug tabs on the package-insert slots that the drug list writes: no insert, and an id that
// finds nothing.
TEST(CodePaths, DrugTabsWithoutAPackageInsert) {
    // With Text17 empty, the clicks on Label12 and Picture6 show the same header plus Text4, and
    // Label12 traces no query. Picture7 still traces four q_ccmi look-ups, from the widest pattern
    // '%阿莫西林%' down to the full name '阿莫西林胶囊'. An id of 999 traces a single q_manual look-up and
    // leaves the header alone.
    ExpectScript("drug", R"script(click Label3
# No package insert (an empty manual id): every tab shows the header and the overview held in
# Text4; the FAQ tab still runs its look-ups.
set Text4 <B>阿莫西林概述</B>
set Text17 ""
trace sql on
click Label12
trace sql off
print WebBrowser1
| WebBrowser1 = <P class=MsoNormal style="TEXT-ALIGN: left" align=left><B><SPAN style="FONT-SIZE: 12pt; FONT-FAMILY: 宋体">【药品通用名称】阿莫西林胶囊（通用名）</BR>【英语名称】Amoxicillin Capsules</BR>【汉语拼音】Amoxilin Jiaonang</BR>【本药品为】化学药    医保甲类    OTC乙类    国家基本药物    运动员禁用    </SPAN></B></P></P></P><DIV style="BORDER-RIGHT: medium none; PADDING-RIGHT: 0cm; BORDER-TOP: black 1.5pt solid"></P><B>阿莫西林概述</B>
click Picture6
print WebBrowser1
| WebBrowser1 = <P class=MsoNormal style="TEXT-ALIGN: left" align=left><B><SPAN style="FONT-SIZE: 12pt; FONT-FAMILY: 宋体">【药品通用名称】阿莫西林胶囊（通用名）</BR>【英语名称】Amoxicillin Capsules</BR>【汉语拼音】Amoxilin Jiaonang</BR>【本药品为】化学药    医保甲类    OTC乙类    国家基本药物    运动员禁用    </SPAN></B></P></P></P><DIV style="BORDER-RIGHT: medium none; PADDING-RIGHT: 0cm; BORDER-TOP: black 1.5pt solid"></P><B>阿莫西林概述</B>
trace sql on
click Picture7
| sql: DrugConnection: select * from q_ccmi where medicine_name like '%阿莫西林%'
| sql: DrugConnection: select * from q_ccmi where medicine_name like '阿莫西林%'
| sql: DrugConnection: select * from q_ccmi where medicine_name like '阿莫西林'
| sql: DrugConnection: select * from q_ccmi where medicine_name like '阿莫西林胶囊'
trace sql off
print WebBrowser1
| WebBrowser1 = <P class=MsoNormal style="TEXT-ALIGN: left" align=left><B><SPAN style="FONT-SIZE: 12pt; FONT-FAMILY: 宋体">【药品通用名称】阿莫西林胶囊（通用名）</BR>【英语名称】Amoxicillin Capsules</BR>【汉语拼音】Amoxilin Jiaonang</BR>【本药品为】化学药    医保甲类    OTC乙类    国家基本药物    运动员禁用    </SPAN></B></P></P></P><DIV style="BORDER-RIGHT: medium none; PADDING-RIGHT: 0cm; BORDER-TOP: black 1.5pt solid"></P><B>阿莫西林概述</B>
# A manual id that finds nothing: the header alone.
set Text17 999
trace sql on
click Label13
| sql: DrugConnection: select * from q_manual where id like'999'
trace sql off
print WebBrowser1
| WebBrowser1 = <P class=MsoNormal style="TEXT-ALIGN: left" align=left><B><SPAN style="FONT-SIZE: 12pt; FONT-FAMILY: 宋体">【药品通用名称】阿莫西林胶囊（通用名）</BR>【英语名称】Amoxicillin Capsules</BR>【汉语拼音】Amoxilin Jiaonang</BR>【本药品为】化学药    医保甲类    OTC乙类    国家基本药物    运动员禁用    </SPAN></B></P></P></P><DIV style="BORDER-RIGHT: medium none; PADDING-RIGHT: 0cm; BORDER-TOP: black 1.5pt solid"></P>
print Picture5.BackColor
| Picture5.BackColor = rgb(0,87,210))script");
}

// The drug list's initial slot emptied, which no initial of the drop-down does.
TEST(CodePaths, DrugListOfTheEmptyInitial) {
    // With the slot empty, no initial narrows the list: all 10 fixture drugs with an insert are
    // listed and the first is selected. Text17 then holds 110, written when that first drug is
    // opened.
    ExpectScript("drug", R"script(click Label3
# The cleared slot alone: every drug that has a package insert, the first one opened.
set Text16 ""
print List6
| List6.ListCount = 10
| List6.List(0) = 5%葡萄糖注射液
| List6.List(1) = 阿莫西林胶囊(安莫欣)
| List6.List(2) = 阿司匹林肠溶片(百安宁)
| List6.List(3) = 艾司唑仑片
| List6.List(4) = 氨茶碱片
| List6.List(5) = 奥美拉唑肠溶胶囊(奥舒宁)
| List6.List(6) = 板蓝根颗粒
| List6.List(7) = 布洛芬颗粒
| List6.List(8) = 对乙酰氨基酚片
| List6.List(9) = 复方甘草片
| List6.ListIndex = 0
print Text17
| Text17 = 110)script");
}

// A disease name slot that finds no record: the full page shows the name alone.
TEST(CodePaths, FullPageOfANameWithoutRecord) {
    // After the 发热 search the expected page is just "感冒", the name on screen, not 无此病 and not a
    // page composed earlier. The last click toggles back and must print nothing, since no expected
    // line follows it.
    ExpectScript("views", R"script(type Text1 发热
click Label11
# A disease name that finds no record shows the name on screen, never the page composed
# before (that would show one disease under another's name).
set Text3 无此病
click Label16
print WebBrowser1
| WebBrowser1 = 感冒
click Label16)script");
}

// The related terms double-clicked while the full page shows: the placeholder term and a real one.
TEST(CodePaths, RelatedTermsWhileTheFullPageShows) {
    // Everything before "#from here" only brings the window into the full-page state, and its
    // prints are dropped. select ListView1 1 picks 头痛, the second term of 感冒|头痛. Its traced search
    // runs the disease and drug prefix look-ups, then the wider contains searches, then opens the
    // first result 偏头痛 (relation look-up for disease id 4), and only then the drug and news
    // searches.
    ExpectScript("views", R"script(type Text1 发热
click Label11
print Form1.Width
trace sql on
click Label16
trace sql off
print Form1.Width
print Form1.Height
print Label16
print Label16.ForeColor
print Picture8.BackColor
print Option1.Visible
print Option2.Visible
print Option3.Visible
print WebBrowser1.Top
print WebBrowser1.Left
print WebBrowser1.Height
print Label2.Top
print Label2.Left
print Picture8.Top
print Picture8.Left
print HeaderText
print WebBrowser1
trace sql on
click Picture8
trace sql off
print Label16
print Option1.Visible
print WebBrowser1.Top
print WebBrowser1.Height
print Picture8.Top
print Picture8.Left
print Label2.Top
print WebBrowser1
print ListView1.ListIndex
click Option2
select List3 2
print Text8
trace sql on
click Label16
trace sql off
print Text9
print Text8
print Text17
print Text18
print Text19
print Picture4.Visible
print Picture7.Visible
print Picture4.BackColor
print Label2.Top
print WebBrowser1
trace sql on
click Label16
trace sql off
print Picture4.Visible
print Label16
print WebBrowser1
select List3 1
trace sql on
click Label16
trace sql off
print Text17
click Label16
click Option3
print WebBrowser1
trace sql on
click Label16
trace sql off
print Label16
print Label2.Top
print Label2.Left
print WebBrowser1.Top
print WebBrowser1
trace sql on
click Label16
trace sql off
print Label2.Top
print WebBrowser1.Top
print WebBrowser1
click Option1
click Check1
print Picture8.Left
click Label16
print Picture8.Left
print Picture8.Top
#from here
# A double-click on the placeholder term searches nothing.
set Text2 暂无关联查询！
trace sql on
dblclick ListView1
trace sql off
print Label16
| Label16 = 返回查看
# A real term is searched even while the full page shows; the toggle is back on the summary,
# placed from the narrowed page: 8041 + 120 - 975.
set Text2 感冒|头痛
select ListView1 1
trace sql on
dblclick ListView1
| sql: DiseaseConnection: select * from d_disease where name like '头痛%' order by name
| sql: DiseaseConnection: select * from d_disease where py like '头痛%' order by py
| sql: DrugConnection: select * from q_medicine where name like '头痛%' order by name
| sql: DrugConnection: select * from q_medicine where brand_name like '头痛%' order by name
| sql: DrugConnection: select * from q_medicine where pinyin_short_name like '头痛%' order by name
| sql: DrugConnection: select * from q_medicine where brand_pinyin_short_name like '头痛%' order by name
| sql: DiseaseConnection: select * from d_disease where name like '%头痛%' order by name
| sql: DiseaseConnection: select * from (select * from d_disease where name not like '%头痛%') where keyword like '%头痛%' order by name
| sql: DiseaseConnection: select * from (select * from d_disease where name not like '%头痛%' and keyword not like '%头痛%') where overview like '%头痛%' order by name
| sql: DiseaseConnection: select * from (select * from (select d_disease_zh.name,d_disease_zh.py,d_disease_zh.keyword1,d_disease.keyword,d_disease.overview from d_disease_zh,d_disease where d_disease_zh.name=d_disease.name) where name not like '%头痛%') where keyword1 like '%头痛%' order by name
| sql: DiseaseConnection: select * from d_disease where name like '偏头痛' order by name
| sql: DiseaseConnection: select * from d_disease_medicine_relation where disease_id like'4'
| sql: DrugConnection: select * from q_medicine where name like '%头痛%' order by name
| sql: DrugConnection: select * from q_medicine where brand_name like '%头痛%' order by name
| sql: DrugConnection: select * from (select * from q_medicine where name not like '%头痛%') where disease_keywords like '%头痛%' or overview like '%头痛%' order by name
| sql: InfoConnection: select * from n_news where news_title like '%头痛%'
| sql: InfoConnection: select * from (select *from n_news where news_title not like  '%头痛%') where news_correlation like '%头痛%' or news_key like '%头痛%'
trace sql off
print Text1
| Text1 = 头痛
print Text10
| Text10 = 头痛
print List1.Visible
| List1.Visible = False
print Label16
| Label16 = 查看全部
print Option1.Visible
| Option1.Visible = True
print Picture8.Visible
| Picture8.Visible = True
print Picture8.Top
| Picture8.Top = 4320
print Picture8.Left
| Picture8.Left = 7186
print WebBrowser1.Top
| WebBrowser1.Top = 4680
print WebBrowser1.Width
| WebBrowser1.Width = 8041
print Label2
| Label2 = 偏头痛
print WebBrowser1
| WebBrowser1 = 偏头痛概述)script");
}

}  // namespace
}  // namespace zemorix::drive
