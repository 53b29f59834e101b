#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "store/connection_string.h"
#include "store/drug_name_ranks.h"
#include "store/medical_databases.h"
#include "store/narrow_rows.h"
#include "store/pinyin_collation.h"
#include "store/recordset.h"
#include "store/shared_query.h"
#include "store/sql_quote.h"
#include "store/sqlite_handles.h"
#include "store/statement_cache.h"
#include "store/store_error.h"
#include "test_databases.h"

namespace zemorix::store {
namespace {

namespace fs = std::filesystem;

TEST(ConnectionString, ComposedFromTheProgramFolderAsGiven) {
    EXPECT_EQ(ComposeConnectionString("C:\\Program Files\\Z", Database::Disease),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Program Files\\Z\\DB\\ktrx02.dat;"
              "Jet OLEDB:Database password=pkrvzmqtw02*;Persist Security Info=False");
    // A drive root keeps its separator: the data source then holds a doubled one.
    EXPECT_NE(ComposeConnectionString("D:\\", Database::Drug).find("D:\\\\DB\\ktrx03.dat;"),
              std::string::npos);
    const ConnectionTarget info =
        ParseConnectionString(ComposeConnectionString("/opt/zemorix", Database::Info));
    EXPECT_EQ(info.path, "/opt/zemorix/DB/ktrx04.dat");
    EXPECT_EQ(info.password, "pkrvzmqtw04$");
}

// Any folder a user can create works: ";" and "\" inside folder names are part of the names.
TEST(ConnectionString, FolderNamesKeepTheirOwnSemicolonsAndBackslashes) {
    for (const char* folder :
         {"/home/王医生/药品;资料", "/opt/a\\b", "/x;Data Source=y", "/opt/z;;", "/opt/zemorix"}) {
        SCOPED_TRACE(folder);
        const ConnectionTarget target =
            ParseConnectionString(ComposeConnectionString(folder, Database::Drug));
        EXPECT_EQ(target.path, std::string(folder) + "/DB/ktrx03.dat");
        EXPECT_EQ(target.password, "pkrvzmqtw03#");
        EXPECT_EQ(ParseConnectionString(ComposeConnectionStringIn(folder, Database::Info)).path,
                  std::string(folder) + "/ktrx04.dat");
    }
}

TEST(SqlValue, DoublesEverySingleQuote) {
    EXPECT_EQ(SqlValue("高血压"), "高血压");
    EXPECT_EQ(SqlValue("Bell's"), "Bell''s");
    EXPECT_EQ(SqlValue("''"), "''''");
    EXPECT_EQ(SqlValue(""), "");
}

TEST(ExactLike, AValueFindsOnlyItself) {
    struct Case {
        const char* value;
        const char* piece;  // as spliced: quotes and escape clause
    };
    const Case cases[] = {
        {"高血压病", "'高血压病'"},
        {"Bell's麻痹", "'Bell''s麻痹'"},
        {"0.9%氯化钠注射液", "'0.9\\%氯化钠注射液' escape '\\'"},
        {"维生素B_12", "'维生素B\\_12' escape '\\'"},
        {"a\\b", "'a\\b'"},  // a backslash alone needs no escape
        {"a\\b%", "'a\\\\b\\%' escape '\\'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuotedExactLike(c.value), c.piece) << c.value;
    }

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    SqliteHandle db(raw);
    ASSERT_EQ(sqlite3_exec(db.get(),
                           "create table drug (name text);"
                           "insert into drug values ('0.9%氯化钠注射液'), ('0.9X氯化钠注射液'),"
                           "('0.95%氯化钠注射液'), ('维生素B_12'), ('维生素B112'), ('a\\b%');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (const char* name : {"0.9%氯化钠注射液", "维生素B_12", "a\\b%"}) {
        Recordset rs;
        rs.Open(db.get(), "select * from drug where name like " + QuotedExactLike(name));
        ASSERT_EQ(rs.RecordCount(), 1) << name;
        EXPECT_EQ(rs.Field("name"), name);
    }
}

TEST(PinyinCollation, NamesAreEqualOnlyWhenTheyDifferInLatinCase) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"ABC", "abc", true},           {"Bell's麻痹", "BELL'S麻痹", true},
        {"Ästhetik", "ästhetik", true}, {"２型糖尿病", "2型糖尿病", false},
        {"Ⅱ度烧伤", "II度烧伤", false}, {"ＡＢＣ", "abc", false},
        {"维生素C", "维生素Ｃ", false}, {"高血压", "高血压病", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int forward = ComparePinyin(c.a, c.b);
        const int backward = ComparePinyin(c.b, c.a);
        EXPECT_EQ(forward == 0, c.equal);
        EXPECT_EQ(forward, -backward);  // a consistent order for the engine's sorts and indexes
    }
}

TEST(PinyinCollation, OrdersChineseByPinyinAndIgnoresLatinCase) {
    EXPECT_LT(ComparePinyin("阿莫西林", "布洛芬"), 0);
    EXPECT_LT(ComparePinyin("布洛芬", "头孢克肟"), 0);
    EXPECT_LT(ComparePinyin("头孢克肟", "维生素C"), 0);
    EXPECT_EQ(ComparePinyin("维生素C", "维生素c"), 0);
    EXPECT_LT(ComparePinyin("abc", "ABD"), 0);
}

// Five rows, two with NULLs, read in every order a handler may use: the count asked first, in
// the middle, at the end or never.
TEST(Recordset, CountAskedAnyTimeLeavesTheRowsAsTheyAre) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    SqliteHandle db(raw);
    ASSERT_EQ(sqlite3_exec(raw,
                           "create table t (id integer, name text, note text);"
                           "insert into t values (1, 'a', 'x'), (2, 'b', null), (3, 'c', ''),"
                           "(4, null, 'y'), (5, 'e', 'z');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const std::vector<std::string> expected = {"1|a|x|0", "2|b||1", "3|c||0", "4||y|0", "5|e|z|0"};
    // The same rows from a form that gives the engine one column and looks the others up.
    const NarrowLists lists = NarrowSelectLists("t", {"id", "name", "note"}, {"ID"});
    const std::string narrow = "select " + lists.outer + " from (select rowid as zemorix_key" +
                               lists.inner + " from t order by id) as k";
    for (const std::string& sql : {std::string("select * from t order by id"), narrow}) {
        for (int askAt : {-1, 0, 1, 4, 5}) {  // -1: never
            SCOPED_TRACE(sql + ": count asked before row " + std::to_string(askAt));
            Recordset rs;
            rs.Open(db.get(), sql);
            EXPECT_EQ(rs.FieldCount(), 3);
            EXPECT_EQ(rs.FieldName(2), "note");
            std::vector<std::string> rows;
            for (int row = 0; !rs.EndOfSet() || row == askAt; ++row) {
                if (row == askAt) {
                    EXPECT_EQ(rs.RecordCount(), 5);
                }
                if (rs.EndOfSet()) {
                    break;
                }
                rows.push_back(rs.Field("ID") + "|" + rs.Field(1) + "|" + rs.Field("note") + "|" +
                               (rs.IsNull(2) ? "1" : "0"));
                EXPECT_EQ(rs.IsNull("name"), rs.Field(0) == "4");
                rs.MoveNext();
            }
            EXPECT_EQ(rows, expected);
            EXPECT_EQ(rs.RecordCount(), 5);
            EXPECT_THROW(rs.Field(0), QueryError);
            try {
                rs.MoveNext();
                ADD_FAILURE() << "MoveNext past the end";
            } catch (const QueryError& error) {
                EXPECT_STREQ(error.what(), "无当前记录：已到结果集末尾。");
            }
        }
    }
    Recordset rs;
    rs.Open(db.get(), "select * from t where id > 9");
    EXPECT_TRUE(rs.EndOfSet());
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_EQ(rs.FieldCount(), 3);
    // A column named like the key would stand for the key: such a table is read whole.
    EXPECT_EQ(NarrowSelectLists("t", {"id", "OID"}, {"id"}).outer, "");
}

TEST(StatementCache, LiteralsAfterEqualsBecomeParameters) {
    struct Case {
        const char* sql;
        const char* shape;  // "" when the text is kept as it is
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"select * from d_disease where name ='高血压病'",
         "select * from d_disease where name =?1",
         {"高血压病"}},
        {"select * from t where a='Bell''s' and b = 'x'",
         "select * from t where a=?1 and b = ?2",
         {"Bell's", "x"}},
        {"select * from t where name like 'a%' order by name", "", {}},
        {"select * from t where a >= 'x' or a <= 'y' or a != 'z' or a == 'w'", "", {}},
        {"select * from t where a = 'x' escape", "select * from t where a = ?1 escape", {"x"}},
        {"select * from t where a = 'unterminated", "", {}},
        {"select * from t where a = ? and b = 'x'", "", {}},
        {"select * from \"t\" where a = 'x'", "", {}},
        {"select * from t -- where a = 'x'", "", {}},
        {"select * from t /* a = 'x' */", "", {}},
        {"select a / 2, a - 1 from t where b = 'x' and c = 'it''s'",
         "select a / 2, a - 1 from t where b = ?1 and c = ?2",
         {"x", "it's"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::optional<QueryShape> shape = EqualityShape(c.sql);
        EXPECT_EQ(shape ? shape->text : "", c.shape);
        EXPECT_EQ(shape ? shape->values : std::vector<std::string>(), c.values);
    }
}

// A text used again (a module's list, a page's look-up) outlasts a burst of texts typed once;
// a text used once gives way to them.
TEST(StatementCache, TextsUsedAgainOutlastABurstOfTextsUsedOnce) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    SqliteHandle db(raw);
    ASSERT_EQ(sqlite3_exec(raw, "create table t (n integer); insert into t values (1);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    StatementCache cache(raw, 12);
    // How many times the statement given for `sql` had run before: 0 for one just prepared.
    auto runsBefore = [&cache](const std::string& sql) {
        StatementCache::Lease lease = cache.Prepare(sql);
        const int runs = sqlite3_stmt_status(lease.get(), SQLITE_STMTSTATUS_RUN, 0);
        sqlite3_step(lease.get());
        return runs;
    };
    const std::string again = "select n from t where n > 0";
    const std::string once = "select n from t where n > -1";
    EXPECT_EQ(runsBefore(again), 0);
    EXPECT_EQ(runsBefore(again), 1);
    EXPECT_EQ(runsBefore(once), 0);
    for (int i = 0; i < 30; ++i) {
        runsBefore("select n from t where n > " + std::to_string(i + 10));
    }
    EXPECT_EQ(runsBefore(again), 2);
    EXPECT_EQ(runsBefore(once), 0);
}

// Kept statements give the rows of the text at hand: a new value, a statement given back half
// read, the same shape open twice, and the engine's own message for a text that fails.
TEST(StatementCache, ReusedStatementsGiveTheRowsOfTheTextAtHand) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    SqliteHandle db(raw);
    ASSERT_EQ(sqlite3_exec(raw,
                           "create table t (name text, n integer);"
                           "insert into t values ('a', 1), ('a', 2), ('b', 3), ('Bell''s', 4);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    StatementCache cache(raw);
    auto names = [&cache](const std::string& sql) {
        Recordset rs;
        rs.Open(cache, sql);
        std::string seen;
        for (; !rs.EndOfSet(); rs.MoveNext()) {
            seen += rs.Field(1);
        }
        return seen;
    };
    EXPECT_EQ(names("select * from t where name ='a'"), "12");
    EXPECT_EQ(names("select * from t where name ='b'"), "3");
    EXPECT_EQ(names("select * from t where name ='Bell''s'"), "4");
    EXPECT_EQ(names("select * from t where name ='c'"), "");
    {
        Recordset half;
        half.Open(cache, "select * from t where name ='a'");
        Recordset other;
        other.Open(cache, "select * from t where name ='b'");  // the same shape, while in use
        EXPECT_EQ(half.Field(1), "1");
        EXPECT_EQ(other.Field(1), "3");
    }  // both given back, the first one half read
    EXPECT_EQ(names("select * from t where name ='a'"), "12");
    // A row that fails only when its turn comes carries the engine's message, on a kept
    // statement as on one of its own.
    ASSERT_EQ(sqlite3_exec(raw,
                           "create view late as select n, case when n = 4 then "
                           "abs(-9223372036854775808) else name end as name from t",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (const bool kept : {true, false}) {
        Recordset rs;
        int rows = 0;
        try {
            kept ? rs.Open(cache, "select * from late") : rs.Open(raw, "select * from late");
            for (; !rs.EndOfSet(); rs.MoveNext()) {
                ++rows;
            }
            ADD_FAILURE() << "the last row should fail";
        } catch (const QueryError& error) {
            // In Chinese, saying what to do, with the engine's words in brackets.
            EXPECT_TRUE(std::string_view(error.what()).starts_with("数据库无法执行这次查询"));
            EXPECT_TRUE(std::string_view(error.what()).ends_with("（integer overflow）"));
        }
        EXPECT_EQ(rows, 3);  // the rows before it were read
    }
    try {
        names("select * from t where name ='Bell's'");
        ADD_FAILURE() << "the text should fail";
    } catch (const QueryError& error) {
        EXPECT_NE(std::string(error.what()).find("syntax error"), std::string::npos);
    }
}

class OpenDatabases : public ::testing::Test {
  protected:
    std::unique_ptr<MedicalDatabases> db =
        MedicalDatabases::OpenInFolder(testing::FixtureDatabases("disease"));
    SharedQuery query;
};

TEST_F(OpenDatabases, RecordsetKnowsItsCountBeforeReadingAndReadsNullsAsEmpty) {
    Recordset& rs = query.Run(db->DiseaseConnection, "select * from d_disease where id = 2");
    EXPECT_EQ(query.SqlText, "select * from d_disease where id = 2");
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_FALSE(rs.EndOfSet());
    EXPECT_EQ(rs.Field("name"), "冠心病");
    EXPECT_EQ(rs.Field(1), "冠心病");
    EXPECT_EQ(rs.Field("NAME"), "冠心病");  // names are matched without regard to case
    EXPECT_TRUE(rs.IsNull(3));              // english_name absent: NULL
    EXPECT_EQ(rs.Field(3), "");
    EXPECT_FALSE(rs.IsNull(9));  // overview_detail: the empty text
    EXPECT_FALSE(rs.IsPresent(9));
    EXPECT_TRUE(rs.IsPresent(8));
    rs.MoveNext();
    EXPECT_TRUE(rs.EndOfSet());
    EXPECT_THROW(rs.Field(0), QueryError);
    rs.Close();
    EXPECT_FALSE(rs.IsOpen());
}

TEST_F(OpenDatabases, EmptyResultIsAtItsEndAtOnce) {
    Recordset& rs = query.Run(db->DiseaseConnection, "select * from d_disease where name = '无'");
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.EndOfSet());
}

TEST_F(OpenDatabases, NameOrderIsPinyinOrderAndKeysMatchAsText) {
    Recordset& rs = query.Run(db->DiseaseConnection,
                              "select name from d_disease where id in (select disease_id from "
                              "d_disease_category_relation where disease_category_id like "
                              "'10')order by name");
    std::vector<std::string> names;
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        names.push_back(rs.Field(0));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"肺炎", "急性支气管炎", "支气管哮喘"}));
}

TEST_F(OpenDatabases, FailedQueryCarriesTheEngineMessage) {
    try {
        query.Run(db->DiseaseConnection, "select * from d_disease where name='Bell's'");
        FAIL() << "the query should fail";
    } catch (const QueryError& error) {
        EXPECT_NE(std::string(error.what()).find("syntax error"), std::string::npos)
            << error.what();
    }
    Recordset& rs = query.Run(db->DiseaseConnection, "select * from d_disease where name='" +
                                                         SqlValue("Bell's麻痹") + "'");
    EXPECT_EQ(rs.RecordCount(), 1);
}

// "counted(x)" on the connection: gives x and counts in `calls` how often the engine ran it.
void CountCallsOfCounted(const DatabaseConnection& connection, int& calls) {
    sqlite3_create_function(
        connection.handle(), "counted", 1, SQLITE_UTF8, &calls,
        [](sqlite3_context* context, int, sqlite3_value** values) {
            ++*static_cast<int*>(sqlite3_user_data(context));
            sqlite3_result_value(context, values[0]);
        },
        nullptr, nullptr);
}

// A query run to be kept gives its rows again without the engine, once a handler counted them
// before reading one: the same rows, the same columns, the text and the trace as ever. A count
// asked after a row was passed, or another connection, keeps nothing.
TEST_F(OpenDatabases, KeptQueriesGiveTheirRowsAgainWithoutTheEngine) {
    int calls = 0;
    CountCallsOfCounted(db->DiseaseConnection, calls);
    std::vector<std::string> traced;
    query.SetTrace(
        [&](const DatabaseConnection&, const std::string& sql) { traced.push_back(sql); });
    const std::string sql =
        "select counted(name) as name, english_name from d_disease where id < 4 "
        "order by id";
    const auto rowsOf = [&](bool countFirst) {
        Recordset& rs = query.RunKept(db->DiseaseConnection, sql);
        EXPECT_EQ(query.SqlText, sql);
        if (countFirst) {
            EXPECT_EQ(rs.RecordCount(), 3);
        }
        std::vector<std::string> rows;
        for (; !rs.EndOfSet(); rs.MoveNext()) {
            rows.push_back(rs.Field("NAME") + "|" + (rs.IsNull(1) ? "NULL" : rs.Field(1)));
        }
        return rows;
    };
    const std::vector<std::string> first = rowsOf(false);  // not counted first: not kept
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(rowsOf(true), first);
    const int engineCalls = calls;
    EXPECT_EQ(engineCalls, 6);
    query.Run(db->DiseaseConnection, "select 1");  // another query in between
    EXPECT_EQ(rowsOf(true), first);
    EXPECT_EQ(rowsOf(false), first);
    EXPECT_EQ(calls, engineCalls);
    EXPECT_EQ(traced.size(), 5u);
    // The same text on another connection is another query (there it fails: no such table).
    EXPECT_THROW(query.RunKept(db->DrugConnection, sql), QueryError);
}

// Read ahead while idle, a text is kept before its handler first runs it: the handler then gets
// its rows without the engine, and reading ahead left the shared text, result set and trace
// alone. A text that fails is read by nobody and fails for its handler as ever.
TEST_F(OpenDatabases, ReadAheadKeepsATextForItsFirstRun) {
    int calls = 0;
    CountCallsOfCounted(db->DiseaseConnection, calls);
    const std::string sql = "select name from d_disease where id < 4 order by id";
    const std::string executed =
        "select counted(name) as name from d_disease where id < 4 "
        "order by id";
    const std::string broken = "select * from no_such_table";
    query.ReadAheadLater([&] {
        return SharedQuery::ReadAheadText{&db->DiseaseConnection, sql, executed};
    });
    query.ReadAheadLater([&] {
        return SharedQuery::ReadAheadText{&db->DiseaseConnection, broken, broken};
    });
    Recordset& shown = query.Run(db->DiseaseConnection, "select id from d_disease order by id");
    int traced = 0;
    query.SetTrace([&](const DatabaseConnection&, const std::string&) { ++traced; });
    query.ReadAhead();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(traced, 0);
    EXPECT_EQ(query.SqlText, "select id from d_disease order by id");
    EXPECT_EQ(shown.Field(0), "1");

    Recordset& rs = query.RunKept(db->DiseaseConnection, sql, executed);
    EXPECT_EQ(rs.RecordCount(), 3);
    std::vector<std::string> names;
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        names.push_back(rs.Field("name"));
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(calls, 3);  // from the kept rows
    EXPECT_EQ(traced, 1);
    EXPECT_THROW(query.RunKept(db->DiseaseConnection, broken), QueryError);
    query.ReadAhead();  // asked once: nothing more runs
    EXPECT_EQ(calls, 3);
}

// Texts run ahead on a thread of the connection's own are given to Run in turn, as the engine
// gives them: rows, columns and counts (a narrow form still looks its other columns up), an empty
// result with its columns, the text and the trace as ever. A text met out of turn, and one that
// failed, runs as it would have (failing with the engine's message), and so do those after it.
TEST(SharedQuery, TextsRunAheadAreGivenInTurnAsTheEngineGivesThem) {
    const std::unique_ptr<MedicalDatabases> db =
        MedicalDatabases::OpenInFolder(testing::FixtureDatabases("drug"));
    SharedQuery query;
    const DatabaseConnection& drugs = db->DrugConnection;
    int calls = 0;
    CountCallsOfCounted(drugs, calls);
    std::vector<std::string> columns;
    {
        Recordset rs;
        rs.Open(drugs.handle(), "select * from q_medicine");
        for (int i = 0; i < rs.FieldCount(); ++i) {
            columns.push_back(rs.FieldName(i));
        }
    }
    const NarrowLists lists = NarrowSelectLists("q_medicine", columns, {"name"});
    const std::string narrow = "select " + lists.outer + " from (select rowid as zemorix_key" +
                               lists.inner +
                               " from q_medicine where counted(id) is not null order by id) as k";
    const std::string plain = "select counted(id) as id, name from q_medicine order by rowid";
    const std::string none = "select * from q_medicine where id = 'none'";
    const std::string broken = "select * from no_such_table";
    const auto rowsOf = [&](const std::string& sql) {
        Recordset& rs = query.Run(drugs, sql);
        std::vector<std::string> rows = {std::to_string(rs.RecordCount()) + " rows, " +
                                         std::to_string(rs.FieldCount()) + " columns"};
        for (; !rs.EndOfSet(); rs.MoveNext()) {
            std::string row;
            for (int i = 0; i < rs.FieldCount(); ++i) {
                row += (rs.IsNull(i) ? "NULL" : rs.Field(i)) + "|";
            }
            rows.push_back(row);
        }
        return rows;
    };
    std::map<std::string, std::vector<std::string>> expected;
    for (const std::string& sql : {narrow, plain, none}) {
        expected[sql] = rowsOf(sql);
    }
    ASSERT_GT(expected[narrow].size(), 2u);
    EXPECT_EQ(expected[none].size(), 1u);
    std::vector<std::string> traced;
    query.SetTrace(
        [&](const DatabaseConnection&, const std::string& sql) { traced.push_back(sql); });

    query.RunAhead(drugs, {narrow, none, plain});
    drugs.AwaitBackground();
    const int ranAhead = calls;
    for (const std::string& sql : {narrow, none, plain}) {
        EXPECT_EQ(rowsOf(sql), expected[sql]) << sql;
    }
    EXPECT_EQ(calls, ranAhead);  // given from the rows run ahead
    EXPECT_EQ(traced, (std::vector<std::string>{narrow, none, plain}));
    EXPECT_EQ(query.SqlText, plain);

    query.RunAhead(drugs, {narrow, plain});
    EXPECT_EQ(rowsOf(plain), expected[plain]);  // out of turn
    const int afterOutOfTurn = calls;
    EXPECT_EQ(rowsOf(narrow), expected[narrow]);  // after it: run again
    EXPECT_GT(calls, afterOutOfTurn);

    query.RunAhead(drugs, {broken, plain});
    try {
        query.Run(drugs, broken);
        ADD_FAILURE() << "the text should fail";
    } catch (const QueryError& error) {
        EXPECT_NE(std::string(error.what()).find("no such table"), std::string::npos);
    }
    const int afterFailure = calls;
    EXPECT_EQ(rowsOf(plain), expected[plain]);
    EXPECT_GT(calls, afterFailure);
}

// A pasted text longer than the engine compares finds nothing instead of failing.
TEST_F(OpenDatabases, APatternLongerThanTheEngineComparesFindsNothing) {
    const std::string sql =
        "select * from d_disease where name like '%" + std::string(100 * 1024, 'x') + "%'";
    Recordset& rs = query.Run(db->DiseaseConnection, sql);
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.EndOfSet());
    EXPECT_EQ(rs.FieldCount(), 20);
    EXPECT_EQ(query.SqlText, sql);
}

TEST_F(OpenDatabases, DatabasesAreReadOnly) {
    EXPECT_THROW(query.Run(db->DiseaseConnection, "delete from d_disease"), QueryError);
}

// Start-up failures: each names the file and the cause.
class StartupFailure : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("zemorix-startup-" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* file : {"ktrx02.dat", "ktrx03.dat", "ktrx04.dat"}) {
            fs::copy_file(fs::path(testing::FixtureDatabases("disease")) / file, folder / file);
        }
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string OpenError() {
        try {
            MedicalDatabases::OpenInFolder(folder.string());
        } catch (const StartupError& error) {
            return error.what();
        }
        return "";
    }
    void Overwrite(const char* file, const std::string& bytes) {
        std::ofstream(folder / file, std::ios::binary | std::ios::trunc) << bytes;
    }
    void Sql(const char* file, const char* sql) {
        sqlite3* raw = nullptr;
        sqlite3_open((folder / file).c_str(), &raw);
        SqliteHandle db(raw);
        RegisterPinyinCollation(raw);  // the name indexes need it to rewrite the schema
        ASSERT_EQ(sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr), SQLITE_OK);
    }

    fs::path folder;
};

TEST_F(StartupFailure, EachCauseIsNamedWithItsFile) {
    EXPECT_EQ(OpenError(), "");

    fs::remove(folder / "ktrx03.dat");
    EXPECT_EQ(OpenError(),
              "无法打开数据库文件 " + (folder / "ktrx03.dat").string() + "：文件不存在。");
    SetUp();

    Overwrite("ktrx02.dat", "this is not a database at all");
    EXPECT_EQ(OpenError(), "无法打开数据库文件 " + (folder / "ktrx02.dat").string() +
                               "：不是有效的数据库文件。请重新安装数据库文件，或用 zemorix-import "
                               "重新导入原始数据库。");
    SetUp();

    Overwrite("ktrx04.dat", std::string("\x00\x01\x00\x00Standard Jet DB\x00\x01", 21));
    EXPECT_NE(
        OpenError().find((folder / "ktrx04.dat").string() + "：这是未经转换的 Access (Jet) 数据库"),
        std::string::npos);
    SetUp();

    Sql("ktrx04.dat", "drop table meta");
    EXPECT_NE(OpenError().find("ktrx04.dat：缺少 meta 表"), std::string::npos);
    SetUp();

    Sql("ktrx03.dat", "update meta set value = 'guess' where name = 'password'");
    EXPECT_EQ(OpenError(),
              "无法打开数据库文件 " + (folder / "ktrx03.dat").string() +
                  "：数据库密码与程序要求的不符：这个文件不是为本程序转换的，或转换后被改"
                  "动过。请重新安装数据库文件，或用 zemorix-import 重新导入原始数据库。");
    SetUp();

    Sql("ktrx03.dat", "update meta set value = '00000000000000000000' where name = 'decoder_key'");
    EXPECT_NE(OpenError().find("ktrx03.dat：解码密钥与"), std::string::npos);
}

// What stands where a database should be, and databases that lack what the program reads.
TEST_F(StartupFailure, NamesWhatIsWrongWithTheFile) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string expected;  // found in the message, after the file's path
    };
    const std::string kRedo = "请重新安装数据库文件，或用 zemorix-import 重新导入原始数据库。";
    const Case cases[] = {
        {"folder",
         [&] {
             fs::remove(folder / "ktrx02.dat");
             fs::create_directory(folder / "ktrx02.dat");
         },
         "ktrx02.dat：这是一个文件夹，不是数据库文件。"},
        {"device",
         [&] {
             fs::remove(folder / "ktrx03.dat");
             fs::create_symlink("/dev/null", folder / "ktrx03.dat");
         },
         "ktrx03.dat：这是一个设备，不是数据库文件。"},
        {"pipe",
         [&] {
             fs::remove(folder / "ktrx04.dat");
             ASSERT_EQ(::mkfifo((folder / "ktrx04.dat").c_str(), 0600), 0);
         },
         "ktrx04.dat：这是一个管道，不是数据库文件。"},
        {"truncated",
         [&] { fs::resize_file(folder / "ktrx03.dat", fs::file_size(folder / "ktrx03.dat") / 2); },
         "ktrx03.dat：文件不完整或已损坏。"},
        {"missing table", [&] { Sql("ktrx02.dat", "drop table d_disease_category"); },
         "ktrx02.dat：缺少数据表 d_disease_category，文件不完整或不是本程序的数据库。" + kRedo},
        {"missing column",
         [&] { Sql("ktrx03.dat", "alter table q_manual rename column interaction to notes"); },
         "ktrx03.dat：数据表 q_manual 缺少列 interaction"},
        {"too few columns for the positional reads",
         [&] {
             Sql("ktrx02.dat",
                 "create table relation (id, disease_id); drop table "
                 "d_disease_medicine_relation; alter table relation rename to "
                 "d_disease_medicine_relation");
         },
         "ktrx02.dat：数据表 d_disease_medicine_relation 只有 2 列，少于本程序按位置读取的 3 列。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        EXPECT_NE(OpenError().find(c.expected), std::string::npos) << OpenError();
        TearDown();
        SetUp();
    }
}

// Ranks by rowid, dense or sparse (rowids far apart, one below zero): a row without a rank, or
// with a NULL one, sorts before every rank as NULL does; a rank that is not an integer is refused.
TEST(DrugNameRanks, KeysAsTheRankSubqueryOrdersThem) {
    for (const char* rows :
         {"(1, 7), (2, 3), (3, null), (5, 3)", "(-4, 7), (2, 3), (3, null), (1099511627776, 3)"}) {
        SCOPED_TRACE(rows);
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
        SqliteHandle db(raw);
        const std::string sql =
            "create table drug_name_rank (medicine_row integer primary key, name_rank integer); "
            "insert into drug_name_rank values " +
            std::string(rows);
        ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        const auto ranks = DrugNameRanks::Load(raw);
        const bool sparse = std::string(rows).find("-4") != std::string::npos;
        const sqlite3_int64 first = sparse ? -4 : 1;
        const sqlite3_int64 last = sparse ? 1099511627776 : 5;
        EXPECT_EQ(ranks->KeyOf(2), 3);
        EXPECT_EQ(ranks->KeyOf(last), 3);
        EXPECT_EQ(ranks->KeyOf(first), 7);
        for (const sqlite3_int64 unranked :
             {sqlite3_int64{3}, sqlite3_int64{4}, sqlite3_int64{99}}) {
            EXPECT_LT(ranks->KeyOf(unranked), ranks->KeyOf(2)) << unranked;
            EXPECT_EQ(ranks->KeyOf(unranked), ranks->KeyOf(3));
        }
        ASSERT_EQ(
            sqlite3_exec(raw, "update drug_name_rank set name_rank = 'x' where medicine_row = 2",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        EXPECT_THROW(DrugNameRanks::Load(raw), QueryError);
    }
}

}  // namespace
}  // namespace zemorix::store
