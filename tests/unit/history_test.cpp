// The places of the main window as the user's settings keep them, and the recent pages and
// favourites kept between runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "history/navigator.h"
#include "history/place.h"
#include "history/place_keeper.h"
#include "test_databases.h"

namespace zemorix {
namespace {

using history::Decode;
using history::Encode;
using history::Place;

std::string TempFile(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() / "zemorix_history_test";
    std::filesystem::create_directories(folder);
    const auto path = folder / name;
    std::filesystem::remove(path);
    return path.string();
}

TEST(PlaceText, RoundTripsEveryFieldAndAwkwardText) {
    Place search;
    search.module = 0;
    search.key = "a\tb\\c\nd\re 'x' [y]";
    search.resultTab = 2;
    search.resultRow = 7;
    search.result = "阿莫西林胶囊(安莫欣)";
    search.fullPage = true;
    search.insertTab = 3;
    Place drug;
    drug.module = 2;
    drug.choice = 21;
    drug.itemRow = 0;
    drug.item = "0.9%氯化钠注射液";
    drug.insertTab = 0;
    Place population;
    population.module = history::kPopulationPage;
    population.choice = 2;
    population.item = " 阿莫西林 ";
    population.result = "老人用药";
    for (const Place& place : {search, drug, population, Place{}}) {
        const std::string line = Encode(place);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        if (place.module < 0) {
            EXPECT_FALSE(Decode(line).has_value());  // no module: not a place
        } else {
            EXPECT_EQ(Decode(line), place) << line;
        }
    }
}

TEST(PlaceText, RefusesWhatIsNotAPlace) {
    const std::string good = Encode(Place{2, 1, 3, "药", "", 0, -1, "", false, 1, ""});
    ASSERT_TRUE(Decode(good).has_value());
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string line = good;
        line.replace(line.find(from), from.size(), to);
        return line;
    };
    for (const std::string& line : {
             std::string(), std::string("place1"), replaced("place1", "place2"),  // another form
             good + "\textra",                 // a field too many
             replaced("\t2\t", "\t9\t"),       // no such module
             replaced("\t2\t", "\t4\t"),       // the article list opens nothing
             replaced("\t2\t", "\t2x\t"),      // not a number
             replaced("\t1\t3\t", "\t1\t\t"),  // an empty number
             replaced("药", "药\\q"),          // a broken escape
             good + "\\",                      // an escape cut off
             replaced("\t0\t1", "\t0\t4"),     // no fifth insert tab
         }) {
        EXPECT_FALSE(Decode(line).has_value()) << line;
    }
}

TEST(FilePlaceKeeper, KeepsListsBetweenRuns) {
    const std::string path = TempFile("places.txt");
    {
        history::FilePlaceKeeper missing(path);
        EXPECT_TRUE(missing.Read("recent").empty());
        missing.Write("recent", {"one", "two"});
        missing.Write("favourites", {});
        missing.Write("recent", {"three"});
        missing.Write("favourites", {"four"});
    }
    history::FilePlaceKeeper again(path);
    EXPECT_EQ(again.Read("recent"), std::vector<std::string>{"three"});
    EXPECT_EQ(again.Read("favourites"), std::vector<std::string>{"four"});
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));

    // Written by hand with CR LF line ends; lines before the first list are no list's.
    std::ofstream(path) << "stray\r\n[recent]\r\nfive\r\n\r\n[favourites]\r\n";
    history::FilePlaceKeeper edited(path);
    EXPECT_EQ(edited.Read("recent"), std::vector<std::string>{"five"});
    EXPECT_TRUE(edited.Read("favourites").empty());
}

// A favourite and the recent pages survive a new start on the same file, and the favourite
// opens its page.
TEST(Navigator, FavouritesAndRecentPagesSurviveARestart) {
    const std::string databases = testing::FixtureDatabases("history");
    const std::string path = TempFile("restart.txt");
    std::string page;
    {
        history::FilePlaceKeeper keeper(path);
        testing::LoadedForm loaded(databases, &keeper);
        loaded.form->Label3.UserClick();
        loaded.form->List6.UserSelect(1);
        loaded.program->Settle();
        page = loaded.form->WebBrowser1.Html();
        ASSERT_EQ(loaded.program->Navigator().ToggleFavourite(),
                  "已收藏：阿司匹林肠溶片(百安宁)（药品）");
        loaded.form->Label1.UserClick();
        loaded.program->Settle();
    }
    history::FilePlaceKeeper keeper(path);
    testing::LoadedForm loaded(databases, &keeper);
    history::Navigator& navigator = loaded.program->Navigator();
    ASSERT_EQ(navigator.Favourites().size(), 1u);
    ASSERT_EQ(navigator.Recent().size(), 2u);
    EXPECT_EQ(history::TitleOf(navigator.Recent()[0]), "【疾病】高血压病");
    navigator.Open(navigator.Favourites()[0]);
    EXPECT_EQ(loaded.form->Text12.Text(), "2");
    EXPECT_EQ(loaded.form->List6.ListIndex(), 1);
    EXPECT_EQ(loaded.form->WebBrowser1.Html(), page);
    // Opening it is a step: back goes nowhere before it in this run.
    EXPECT_FALSE(navigator.CanGoBack());
}

// Each step keeps where its page was scrolled when it was left: back and forward bring it
// back there, while a page opened anew starts at its top.
TEST(Navigator, BackAndForwardBringThePageBackWhereItWasScrolled) {
    testing::LoadedForm loaded(testing::FixtureDatabases("history"));
    shell::Form1& f = *loaded.form;
    history::Navigator& navigator = loaded.program->Navigator();
    auto open = [&](int row) {
        f.List6.UserSelect(row);
        loaded.program->Settle();
    };
    f.Label1.UserClick();
    loaded.program->Settle();
    f.WebBrowser1.UserScrolled(400);  // the first disease, read down to 400
    open(1);
    EXPECT_EQ(f.WebBrowser1.ScrollTop(), 0);
    f.WebBrowser1.UserScrolled(900);
    navigator.Back();
    EXPECT_EQ(f.List6.ListIndex(), 0);
    EXPECT_EQ(f.WebBrowser1.ScrollTop(), 400);
    f.WebBrowser1.UserScrolled(120);  // scrolled again: that is where it now was
    navigator.Forward();
    EXPECT_EQ(f.List6.ListIndex(), 1);
    EXPECT_EQ(f.WebBrowser1.ScrollTop(), 900);
    navigator.Back();
    EXPECT_EQ(f.WebBrowser1.ScrollTop(), 120);
}

TEST(Navigator, KeepsTheLastHundredPagesNewestFirst) {
    history::MemoryPlaceKeeper keeper;
    testing::LoadedForm loaded(testing::FixtureDatabases("history"), &keeper);
    for (int i = 0; i < 105; ++i) {
        loaded.form->Text1.SetText("词" + std::to_string(i));
        loaded.form->Label11.UserClick();
        loaded.program->Settle();
    }
    const auto& recent = loaded.program->Navigator().Recent();
    ASSERT_EQ(recent.size(), history::Navigator::kMostRecent);
    EXPECT_EQ(recent.front().key, "词104");
    EXPECT_EQ(recent.back().key, "词5");
    EXPECT_EQ(keeper.Read(history::Navigator::kRecentList).size(), 100u);
    // The same place again moves to the front rather than being listed twice.
    loaded.form->Text1.SetText("词50");
    loaded.form->Label11.UserClick();
    loaded.program->Settle();
    EXPECT_EQ(recent.size(), 100u);
    EXPECT_EQ(recent.front().key, "词50");
}

// A remembered place is found again by the names of its rows. One whose record is gone opens
// nothing else: the window shows what it showed, and the user is told which record is gone.
TEST(Navigator, APlaceWhoseRecordIsGoneOpensNothingElse) {
    testing::LoadedForm loaded(testing::FixtureDatabases("history"));
    shell::Form1& f = *loaded.form;
    history::Navigator& navigator = loaded.program->Navigator();
    f.Label3.UserClick();
    f.List6.UserSelect(1);
    loaded.program->Settle();
    const std::string page = f.WebBrowser1.Html();
    const std::string drug = f.List6.Text();
    f.Label1.UserClick();
    loaded.program->Settle();
    const Place disease = navigator.Recent().front();
    ASSERT_FALSE(disease.choiceText.empty());
    navigator.Back();
    ASSERT_EQ(f.WebBrowser1.Html(), page);

    Place moved = disease;  // a department added before it: its row moved down
    moved.choice += 1;
    Place gone = disease;
    gone.item = "胆石症";
    gone.itemRow = 0;
    Place goneDepartment = disease;
    goneDepartment.choiceText = "已撤销的科室";
    Place goneResult;
    goneResult.module = 0;
    goneResult.key = "高血压";
    goneResult.resultTab = 1;
    goneResult.resultRow = 0;
    goneResult.result = "已删除的疾病";
    struct Case {
        const char* name;
        Place place;
        bool reached;
    };
    for (const Case& c : {Case{"moved", moved, true}, Case{"gone", gone, false},
                          Case{"department gone", goneDepartment, false},
                          Case{"search result gone", goneResult, false}}) {
        navigator.Back();  // stand on the drug again
        ASSERT_EQ(f.WebBrowser1.Html(), page) << c.name;
        f.SetStatus("");
        EXPECT_EQ(navigator.Open(c.place), c.reached) << c.name;
        if (c.reached) {
            EXPECT_EQ(f.List6.Text(), disease.item) << c.name;
            EXPECT_EQ(f.Label10.Caption(), disease.item) << c.name;
            continue;
        }
        EXPECT_EQ(f.WebBrowser1.Html(), page) << c.name;
        EXPECT_EQ(f.Text12.Text(), "2") << c.name;
        EXPECT_EQ(f.List6.Text(), drug) << c.name;
        const std::string named = history::SubjectOf(c.place)->name;
        EXPECT_NE(f.Status().find(named), std::string::npos) << c.name << ": " << f.Status();
        EXPECT_NE(f.Status().find("找不到"), std::string::npos) << c.name;
        EXPECT_TRUE(navigator.Gone(c.place)) << c.name;
    }
}

// Places kept by earlier runs, in both kept forms, open as they were kept: the window or module
// of each replays it, and the place it then shows is kept as the same line (an old line without
// its choice's text gains it).
TEST(Navigator, KeptPlacesReplayToTheSameLine) {
    const struct {
        const char* kept;
        const char* after;  // nullptr: the same line
    } cases[] = {
        {"place2\t1\t0\t1\t冠心病\t\t0\t-1\t\t0\t-1\t心血管内科", nullptr},
        {"place2\t2\t0\t1\t阿司匹林肠溶片(百安宁)\t\t0\t-1\t\t0\t2\t以字母A开头药品", nullptr},
        {"place1\t2\t0\t1\t阿司匹林肠溶片(百安宁)\t\t0\t-1\t\t0\t2",
         "place2\t2\t0\t1\t阿司匹林肠溶片(百安宁)\t\t0\t-1\t\t0\t2\t以字母A开头药品"},
        {"place2\t3\t0\t1\t发热\t发热\t3\t0\t发热时怎么用药\t0\t-1\t全身症状", nullptr},
        {"place1\t0\t-1\t-1\t\t高血压\t3\t0\t高血压病人怎样服药\t0\t-1", nullptr},
        {"place1\t0\t-1\t-1\t\t阿司匹林\t2\t0\t阿司匹林肠溶片(百安宁)\t1\t1", nullptr},
        {"place1\t5\t2\t-1\t阿莫西林\t\t0\t-1\t老人用药\t0\t-1", nullptr},
    };
    for (const auto& c : cases) {
        testing::LoadedForm loaded(testing::FixtureDatabases("history"));
        history::Navigator& navigator = loaded.program->Navigator();
        const std::optional<Place> place = Decode(c.kept);
        ASSERT_TRUE(place.has_value()) << c.kept;
        EXPECT_TRUE(navigator.Open(*place)) << c.kept;
        ASSERT_FALSE(navigator.Recent().empty()) << c.kept;
        EXPECT_EQ(Encode(navigator.Recent().front()), c.after != nullptr ? c.after : c.kept);
    }
}

// With nothing to go back to, the page says which record is gone rather than showing another.
TEST(Navigator, AGonePlaceAtTheStartLeavesANoticeNotAnotherRecord) {
    testing::LoadedForm loaded(testing::FixtureDatabases("history"));
    Place gone;
    gone.module = 1;
    gone.choice = 0;
    gone.choiceText = "不存在的科室";
    gone.itemRow = 0;
    gone.item = "胆石症";
    EXPECT_FALSE(loaded.program->Navigator().Open(gone));
    EXPECT_EQ(loaded.form->Label10.Caption(), "胆石症");
    EXPECT_NE(loaded.form->WebBrowser1.Html().find("胆石症"), std::string::npos);
    EXPECT_NE(loaded.form->WebBrowser1.Html().find("找不到"), std::string::npos);
}

// Two programs on one settings file: what each marks adds up instead of the last one's list
// overwriting the other's; what one takes off stays off.
TEST(Navigator, TwoInstancesOnOneFileMergeTheirLists) {
    const std::string databases = testing::FixtureDatabases("history");
    const std::string path = TempFile("two.txt");
    history::FilePlaceKeeper firstKeeper(path);
    history::FilePlaceKeeper secondKeeper(path);
    testing::LoadedForm first(databases, &firstKeeper);
    testing::LoadedForm second(databases, &secondKeeper);
    auto mark = [](testing::LoadedForm& loaded, forms::Label& entry, int row) {
        entry.UserClick();
        loaded.form->List6.UserSelect(row);
        loaded.program->Settle();
        return loaded.program->Navigator().ToggleFavourite();
    };
    EXPECT_EQ(mark(first, first.form->Label3, 1).rfind("已收藏", 0), 0u);
    EXPECT_EQ(mark(second, second.form->Label1, 0).rfind("已收藏", 0), 0u);
    EXPECT_EQ(mark(first, first.form->Label1, 1).rfind("已收藏", 0), 0u);
    // The second takes its own off again: the first's two stay.
    EXPECT_EQ(mark(second, second.form->Label1, 0).rfind("已取消收藏", 0), 0u);

    history::FilePlaceKeeper again(path);
    testing::LoadedForm third(databases, &again);
    std::vector<std::string> titles;
    for (const Place& place : third.program->Navigator().Favourites()) {
        titles.push_back(history::TitleOf(place));
    }
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"【疾病】冠心病",
                                                "【药品】阿司匹林肠溶片(百安宁) · 基本信息"}));
    // Each one's pages: the drug and two diseases (the second opened one of them twice).
    EXPECT_EQ(third.program->Navigator().Recent().size(), 3u);
}

// A settings file that cannot be written (its folder is a file: no user, root included, can
// write there) is reported at once, never as "已收藏".
TEST(Navigator, AFavouriteThatCannotBeKeptIsReportedAtOnce) {
    const std::string blocker = TempFile("not-a-folder");
    std::ofstream(blocker) << "a file where the settings folder would be";
    history::FilePlaceKeeper keeper(blocker + "/places.txt");
    testing::LoadedForm loaded(testing::FixtureDatabases("history"), &keeper);
    loaded.form->Label1.UserClick();
    loaded.program->Settle();
    EXPECT_NE(loaded.form->Status().find("最近浏览的页面没有保存"), std::string::npos)
        << loaded.form->Status();
    const std::string said = loaded.program->Navigator().ToggleFavourite();
    EXPECT_EQ(said.rfind("收藏没有保存：无法写入文件 " + blocker + "/places.txt", 0), 0u) << said;
    EXPECT_NE(said.find("关闭程序后这个收藏会丢失"), std::string::npos) << said;
}

// A control character in a kept place (a settings file edited by hand) never reaches a query.
TEST(Navigator, AControlCharacterInAKeptPlaceNeverReachesAQuery) {
    history::MemoryPlaceKeeper keeper;
    Place search;
    search.module = 0;
    search.key = std::string("高血\0压", 10);
    search.resultTab = 1;
    search.resultRow = 0;
    search.result = std::string("高血压\x01病", 13);
    keeper.Write(history::Navigator::kFavouriteList, {Encode(search)});
    testing::LoadedForm loaded(testing::FixtureDatabases("history"), &keeper);
    history::Navigator& navigator = loaded.program->Navigator();
    ASSERT_EQ(navigator.Favourites().size(), 1u);
    EXPECT_EQ(navigator.Favourites()[0].key, "高血压");
    std::vector<std::string> queries;
    loaded.form->Query().SetTrace(
        [&](const store::DatabaseConnection&, const std::string& sql) { queries.push_back(sql); });
    EXPECT_TRUE(navigator.Open(navigator.Favourites()[0]));
    EXPECT_EQ(loaded.form->Label2.Caption(), "高血压病");
    ASSERT_FALSE(queries.empty());
    for (const std::string& sql : queries) {
        EXPECT_EQ(sql.find('\0'), std::string::npos) << sql;
        EXPECT_EQ(sql.find('\x01'), std::string::npos) << sql;
    }
}

}  // namespace
}  // namespace zemorix
