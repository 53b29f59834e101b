// The search gives the engine its queries in other forms (keys sorted before the rows are read,
// candidates from the character pairs). Every form must return exactly what the composed text
// returns: the same columns, rows, order (ties included) and repeats.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compat/form2.h"
#include "store/gram_candidates.h"
#include "store/pair_membership.h"
#include "store/query_forms.h"
#include "store/rows_as_text.h"
#include "store/search_grams.h"
#include "store/sqlite_handles.h"
#include "store/table_size.h"
#include "test_databases.h"

namespace zemorix::search {
namespace {

namespace fs = std::filesystem;

// The fixtures are small; the program gives small tables to the engine as plain texts, so every
// test of this binary makes it take its forms on them, as it does on a real reference.
class FormsOnSmallTables : public ::testing::Environment {
  public:
    void SetUp() override { store::SetPlainBelowRows(0); }
};
const ::testing::Environment* const kFormsOnSmallTables =
    ::testing::AddGlobalTestEnvironment(new FormsOnSmallTables);

struct RunQuery {
    sqlite3* db;
    std::string text;
    std::string executed;
};

// Runs `action` and returns every query that was given to the engine in another form.
std::vector<RunQuery> OtherForms(shell::Form1& f, const std::function<void()>& action) {
    std::vector<RunQuery> queries;
    f.Query().SetFormTrace([&](const store::DatabaseConnection& connection, const std::string& text,
                               const std::string& executed) {
        queries.push_back({connection.handle(), text, executed});
    });
    action();
    f.Query().SetFormTrace(nullptr);
    return queries;
}

// The fixture's databases without the character pairs, as an older converted set would be.
std::string DatabasesWithoutGrams() {
    const fs::path folder = fs::path(testing::FixtureDatabases("search")).parent_path() / "nograms";
    static const bool made = [&] {
        fs::remove_all(folder);
        fs::copy(testing::FixtureDatabases("search"), folder);
        for (const char* file : {"ktrx02.dat", "ktrx03.dat", "ktrx04.dat"}) {
            sqlite3* raw = nullptr;
            sqlite3_open((folder / file).c_str(), &raw);
            store::SqliteHandle db(raw);
            sqlite3_exec(raw, "DROP TABLE search_gram; VACUUM", nullptr, nullptr, nullptr);
        }
        return true;
    }();
    (void)made;
    return folder.string();
}

class EngineForms : public ::testing::TestWithParam<bool> {
  protected:
    bool withGrams = GetParam();
    testing::LoadedForm loaded{withGrams ? testing::FixtureDatabases("search")
                                         : DatabasesWithoutGrams()};
    shell::Form1& f = *loaded.form;

    void ExpectSameRows(const std::vector<RunQuery>& queries) {
        for (const RunQuery& query : queries) {
            SCOPED_TRACE(query.text);
            EXPECT_EQ(store::RowsAsText(query.db, query.executed),
                      store::RowsAsText(query.db, query.text));
        }
    }
};

// Whether a form finds its rows by the character pairs: looked up from search_gram, or each row
// tested by the pairs' bits.
bool ByPairs(const std::string& executed) {
    return executed.find("search_gram") != std::string::npos ||
           executed.find(store::kPairMembershipFunction) != std::string::npos;
}

TEST_P(EngineForms, SearchReturnsWhatItsTextsReturn) {
    // Keys of one, two and more characters, Latin case, wildcards, a wildcard alone, a
    // full-width blank, keys found nowhere, and short keys that find names equal but for Latin
    // case (their order of ties).
    size_t scannedDrugs = 0;
    for (const char* key : {"咳嗽", "咳", "止咳糖浆", "copd", "COPD急", "%", "咳%痰", "_咳", "片",
                            "止咳宁", "a", "无此词", "　咳", "咳嗽咳痰", "急性", "cO", "D"}) {
        SCOPED_TRACE(key);
        const std::vector<RunQuery> queries = OtherForms(f, [&] {
            f.Text10.SetText("");
            f.Text10.SetText(key);
        });
        // Name, keyword and overview of the diseases; name, brand and the rest of the drugs;
        // with the pairs, the articles' title and the rest where the key has a literal part.
        const bool literal = std::string(key) != "%";
        ASSERT_EQ(queries.size(), withGrams && literal ? 8u : 6u);
        ExpectSameRows(queries);
        for (const RunQuery& query : queries) {
            EXPECT_EQ(ByPairs(query.executed), withGrams && literal) << query.executed;
        }
        // A key of one or two characters without wildcards finds its diseases by walking the
        // names' index in order, each name tested by the pairs' bits; any other key by sorting
        // what it found.
        const bool shortKey = store::GramCandidatesExact(key);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(queries[i].executed.find("indexed by") != std::string::npos,
                      withGrams && shortKey)
                << queries[i].executed;
            EXPECT_EQ(queries[i].executed.find(store::kPairMembershipFunction) != std::string::npos,
                      withGrams && shortKey)
                << queries[i].executed;
        }
        for (size_t i = 3; i < 6; ++i) {
            scannedDrugs +=
                queries[i].executed.find(" where zemorix_pairs") != std::string::npos ? 1 : 0;
        }
    }
    // Some short key names most of the fixture's drugs: they are then read in one pass of the
    // table, not looked up one by one.
    EXPECT_EQ(scannedDrugs > 0, withGrams);
}

TEST_P(EngineForms, LongKeysStayWithinTheEnginesLimits) {
    // Thousands of distinct characters, and thousands of literal parts between wildcards.
    std::string distinct;
    std::string parts;
    for (char32_t c = 0x4E00; c < 0x4E00 + 3000; ++c) {
        const std::string character = {static_cast<char>(0xE0 | (c >> 12)),
                                       static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                                       static_cast<char>(0x80 | (c & 0x3F))};
        distinct += character;
        parts += character + "%";
    }
    for (const std::string& key : {distinct, parts, "咳" + parts}) {
        const std::vector<RunQuery> queries = OtherForms(f, [&] {
            f.Text10.SetText("");
            f.Text10.SetText(key);
        });
        ASSERT_EQ(queries.size(), withGrams ? 8u : 6u);
        ExpectSameRows(queries);
        EXPECT_EQ(f.List2.List(0), "很遗憾！请关注更新。");
    }
}

TEST_P(EngineForms, SuggestionsReturnWhatTheirTextsReturn) {
    for (const char* typed : {"止咳", "z", "ZK", "c", "copd", "%", "氨", "x", "_k", "无此"}) {
        SCOPED_TRACE(typed);
        const std::vector<RunQuery> queries = OtherForms(f, [&] { f.Text1.SetText(typed); });
        ASSERT_EQ(queries.size(), 6u);
        ExpectSameRows(queries);
        // The names and initials are read from the copies of the lists' columns, not from the
        // long rows.
        for (const size_t i : {0, 1}) {
            EXPECT_NE(queries[i].executed.find("from disease_list"), std::string::npos)
                << queries[i].executed;
        }
        for (const size_t i : {2, 4}) {
            EXPECT_NE(queries[i].executed.find("from drug_list"), std::string::npos)
                << queries[i].executed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, EngineForms, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithGrams" : "WithoutGrams";
                         });

// The compatibility window's look-ups of package inserts by a name they contain.
TEST(CompatibilityForms, LookUpsReturnWhatTheirTextsReturn) {
    for (const bool withGrams : {true, false}) {
        SCOPED_TRACE(withGrams ? "with pairs" : "without pairs");
        std::string folder = testing::FixtureDatabases("windows");
        if (!withGrams) {
            const fs::path copy = fs::path(folder).parent_path() / "windows-nograms";
            fs::remove_all(copy);
            fs::copy(folder, copy);
            sqlite3* raw = nullptr;
            sqlite3_open((copy / "ktrx03.dat").c_str(), &raw);
            store::SqliteHandle db(raw);
            sqlite3_exec(raw, "DROP TABLE search_gram", nullptr, nullptr, nullptr);
            folder = copy.string();
        }
        testing::LoadedForm loaded(folder);
        loaded.form->Label5.UserClick();
        compat::Form2& form2 = loaded.program->Form2();
        // Names in either entry, alone or both, contained, with blanks, an apostrophe, Latin
        // case, wildcards and names found nowhere.
        const char* const pairs[][2] = {
            {"华法林", "阿司匹林"}, {"阿司匹林", ""},           {"", "甲硝唑"},
            {"片", "片"},           {"华法林", "华法林"},       {"John's", ""},
            {"st john", "%"},       {"_硝", "阿%片"},           {"  华法林 ", "  "},
            {"没有这种药", ""},     {"华法林阿司匹林", "对照"},
        };
        for (const auto& pair : pairs) {
            SCOPED_TRACE(std::string(pair[0]) + " / " + pair[1]);
            size_t prefiltered = 0;
            loaded.form->Query().SetFormTrace([&](const store::DatabaseConnection& connection,
                                                  const std::string& text,
                                                  const std::string& executed) {
                SCOPED_TRACE(text);
                EXPECT_EQ(store::RowsAsText(connection.handle(), executed),
                          store::RowsAsText(connection.handle(), text));
                prefiltered += executed.find("search_gram") != std::string::npos ? 1 : 0;
            });
            form2.Text2.SetText(pair[0]);
            form2.Text3.SetText(pair[1]);
            form2.Search();
            loaded.form->Query().SetFormTrace(nullptr);
            EXPECT_EQ(prefiltered > 0, withGrams);
        }
    }
}

// The FAQ tab's look-ups of ready answers, for every drug of every initial of the fixture.
TEST(ReadyAnswerForms, LookUpsReturnWhatTheirTextsReturn) {
    testing::LoadedForm loaded(testing::FixtureDatabases("drug"));
    shell::Form1& f = *loaded.form;
    size_t compared = 0;
    size_t prefiltered = 0;
    f.Query().SetFormTrace([&](const store::DatabaseConnection& connection, const std::string& text,
                               const std::string& executed) {
        SCOPED_TRACE(text);
        EXPECT_EQ(store::RowsAsText(connection.handle(), executed),
                  store::RowsAsText(connection.handle(), text));
        // The drug lists of the initials come in their own form (initial_list).
        if (executed.find("initial_list") == std::string::npos) {
            ++compared;
            prefiltered += executed.find("search_gram") != std::string::npos ? 1 : 0;
        }
    });
    f.Label3.UserClick();
    for (int initial = 0; initial < f.Combo1.ListCount(); ++initial) {
        f.Combo1.UserSelect(initial);
        for (int drug = 0; drug < f.List6.ListCount(); ++drug) {
            f.List6.UserSelect(drug);
            f.Label15.UserClick();
        }
    }
    f.Query().SetFormTrace(nullptr);
    EXPECT_GT(compared, 0u);
    EXPECT_EQ(prefiltered, compared);
}

TEST(SearchGrams, EveryCharacterBeginsAPairInLowerCaseLatin) {
    EXPECT_EQ(store::TextGrams("Ab咳"), (std::vector<std::string>{"ab", "b咳", "咳\x01"}));
    EXPECT_EQ(store::TextGrams("咳咳咳"), (std::vector<std::string>{"咳\x01", "咳咳"}));
    EXPECT_EQ(store::TextGrams(""), std::vector<std::string>{});
}

TEST(SearchGrams, CandidatesAreExactForOneOrTwoCharactersWithoutWildcards) {
    for (const auto& [key, exact] : std::vector<std::pair<const char*, bool>>{{"咳", true},
                                                                              {"咳嗽", true},
                                                                              {"Ab", true},
                                                                              {"咳嗽变", false},
                                                                              {"%", false},
                                                                              {"咳%", false},
                                                                              {"_咳", false},
                                                                              {"", false}}) {
        EXPECT_EQ(store::GramCandidatesExact(key), exact) << key;
    }
}

TEST(SearchGrams, CandidatesNeedEveryLiteralPart) {
    EXPECT_EQ(store::GramCandidates("d_disease", {"keyword"}, "%_%"), "");
    EXPECT_EQ(store::GramCandidates("n_news", {"news_content"}, "咳"),
              "");  // a column without pairs
    const std::string parts = store::GramCandidates("d_disease", {"keyword"}, "咳%痰嗽");
    EXPECT_NE(parts.find(">= '咳'"), std::string::npos) << parts;
    EXPECT_NE(parts.find("= '痰嗽'"), std::string::npos) << parts;
}

// The pairs' bits name exactly the rows that the pairs name: a pair, the pairs a character
// begins, several sources at once; a bad list of sources or a database without pairs is an error
// of the statement, never a silent "no".
TEST(SearchGrams, MembershipNamesTheRowsOfThePairs) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    store::SqliteHandle db(raw);
    store::RegisterPairMembership(raw);
    const auto failed = [raw](const std::string& sql) {
        return store::RowsAsText(raw, sql).back().rfind("error: ", 0) == 0;
    };
    EXPECT_TRUE(failed("select zemorix_pairs(1, '1', '咳', 1)"));
    ASSERT_EQ(sqlite3_exec(raw,
                           "create table search_gram (source integer, gram text, doc integer, "
                           "primary key (source, gram, doc)) without rowid;"
                           "insert into search_gram values (1, '咳嗽', 2), (1, '咳', 5), "
                           "(2, '咳痰', 7), (1, '嗽痰', 3), (1, '咳嗽', 200), (2, '痰咳', 9), "
                           "(1, '咳嗽', 9000000000), (1, '咳嗽', -4);"
                           "create table t (x); with recursive n(x) as (select 1 union all "
                           "select x + 1 from n where x < 300) insert into t select x from n;"
                           "insert into t values (9000000000), (9000000001), (-4), (-5)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(raw);
    struct Case {
        const char* sources;
        const char* gram;
        int begins;
        const char* inSql;
    };
    const Case cases[] = {
        {"1", "咳", 1, "source = 1 and gram >= '咳' and gram <= '咳' || char(1114111)"},
        {"1,2", "咳", 1, "source in (1, 2) and gram >= '咳' and gram <= '咳' || char(1114111)"},
        {"1", "咳嗽", 0, "source = 1 and gram = '咳嗽'"},
        {"2", "咳嗽", 0, "source = 2 and gram = '咳嗽'"},
        {"12", "咳", 1, "source = 12 and gram >= '咳' and gram <= '咳' || char(1114111)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sources) + " " + c.gram);
        const std::string bits = "select x from t where zemorix_pairs(x, '" +
                                 std::string(c.sources) + "', '" + c.gram + "', " +
                                 std::to_string(c.begins) + ")";
        const std::string in = "select x from t where x in (select doc from search_gram where " +
                               std::string(c.inSql) + ")";
        EXPECT_EQ(store::RowsAsText(raw, bits), store::RowsAsText(raw, in));
    }
    EXPECT_EQ(store::RowsAsText(raw,
                                "select zemorix_pairs(200, '1', '咳', 1), "
                                "zemorix_pairs(201, '1', '咳', 1), "
                                "zemorix_pairs(-1, '1', '咳', 1)")
                  .back(),
              "1|0|0|");
    for (const char* sources : {"", "1,", ",1", "1,,2", "1) or (1", "1 "}) {
        EXPECT_TRUE(failed("select zemorix_pairs(1, '" + std::string(sources) + "', '咳', 1)"))
            << sources;
    }
}

// The store finds a list's parts in its text alone: quotes, parentheses and keywords inside the
// typed key must not move the parts, and any other shape gets no form (its text runs).
TEST(ListQueries, AreRecognisedFromTheirTextAlone) {
    struct Case {
        const char* sql;
        const char* table;
        const char* within;
        const char* condition;
        const char* order;
        std::vector<std::string> columns;
        const char* key;
        bool contains;
    };
    const Case cases[] = {
        {"select * from d_disease where name like '%ab%' order by name",
         "d_disease",
         "",
         "name like '%ab%'",
         "name",
         {"name"},
         "ab",
         true},
        {"select * from q_medicine where brand_pinyin_short_name like 'zk%' order by name",
         "q_medicine",
         "",
         "brand_pinyin_short_name like 'zk%'",
         "name",
         {"brand_pinyin_short_name"},
         "zk",
         false},
        {"select * from (select * from q_medicine where name not like '%a''b%') where "
         "disease_keywords like '%a''b%' or overview like '%a''b%' order by name",
         "q_medicine",
         "name not like '%a''b%'",
         "disease_keywords like '%a''b%' or overview like '%a''b%'",
         "name",
         {"disease_keywords", "overview"},
         "a'b",
         true},
        {"select * from (select * from d_disease where name not like '%a) where (x%') where "
         "keyword like '%a) where (x%' order by name",
         "d_disease",
         "name not like '%a) where (x%'",
         "keyword like '%a) where (x%'",
         "name",
         {"keyword"},
         "a) where (x",
         true},
        {"select * from (select *from n_news where news_title not like  '%k%') where "
         "news_correlation like '%k%' or news_key like '%k%'",
         "n_news",
         "news_title not like  '%k%'",
         "news_correlation like '%k%' or news_key like '%k%'",
         "",
         {"news_correlation", "news_key"},
         "k",
         true},
        {"select * from d_disease where py like '%%' order by py",
         "d_disease",
         "",
         "py like '%%'",
         "py",
         {"py"},
         "",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::optional<store::ListQuery> query = store::RecogniseListQuery(c.sql);
        ASSERT_TRUE(query.has_value());
        EXPECT_EQ(query->table, c.table);
        EXPECT_EQ(query->within, c.within);
        EXPECT_EQ(query->condition, c.condition);
        EXPECT_EQ(query->order, c.order);
        EXPECT_EQ(query->columns, c.columns);
        EXPECT_EQ(query->key, c.key);
        EXPECT_EQ(query->contains, c.contains);
    }
    for (const char* other : {
             "select * from (select * from (select d_disease_zh.name from d_disease_zh) where "
             "name not like '%a%') where keyword1 like '%a%' order by name",
             "select * from d_disease where name like '%a%' or py like '%b%' order by name",
             "select * from d_disease where name like 'a' order by name",
             "select * from d_disease where name like '%a%' order by name limit 1",
             "select name from d_disease where name like '%a%'",
             "select * from d_disease where name like '%a order by name",
             "select * from d_disease where name = 'a%'",
         }) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(store::RecogniseListQuery(other).has_value());
    }
}

}  // namespace
}  // namespace zemorix::search
