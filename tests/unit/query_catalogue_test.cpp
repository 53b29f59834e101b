// Every query text the windows compose, run on the sample databases. The texts are kept
// exactly as the modules build them (odd spacing included: "like'", "')order by name",
// "select *from", "not like  '"), so a table or column the converted databases lack, or a
// piece SQLite reads differently from Jet, shows up here with the engine's message.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sampledb/table_schema.h"
#include "store/medical_databases.h"
#include "store/pinyin_collation.h"
#include "store/shared_query.h"
#include "store/sql_quote.h"
#include "store/sqlite_handles.h"
#include "store/store_error.h"

namespace zemorix::store {
namespace {

using Connection = DatabaseConnection MedicalDatabases::*;
// Pointers to members that pick one of the three connections of a MedicalDatabases. The tests
// apply them with `(*databases).*row.connection`, and the index test compares them with == to keep
// only the queries of the database it builds.
constexpr Connection kDiseaseDb = &MedicalDatabases::DiseaseConnection;
constexpr Connection kDrugDb = &MedicalDatabases::DrugConnection;
constexpr Connection kInfoDb = &MedicalDatabases::InfoConnection;

// One catalogue entry. The description and the SQL go into SCOPED_TRACE and the failure messages,
// the connection names the database the text runs on, and the sql is the whole statement with its
// values already spliced in.
struct CatalogueQuery {
    std::string description;
    Connection connection;
    std::string sql;
};

// Values as the program would splice them, taken from the sample so the queries find rows; the
// apostrophe ones come from database texts or from the secondary windows' entries, which do not
// refuse "'".
const std::string kDepartment = "心血管内科";
// Ids are spliced as text and matched with like or =, so they stay strings even though they hold
// digits.
const std::string kDepartmentId = "1";
const std::string kDisease = "急性上呼吸道感染";
const std::string kDiseaseId = "1";
const std::string kApostropheDisease = "Bell's麻痹";
// Matched exactly against clinic.buwei; in the in-memory rows of the order test, three of the four
// clinic rows carry '0'.
const std::string kRegion = "0";
const std::string kKey = "头痛";       // search key: symptom, keyword and overview text
// Used as the pattern 'gxy%' on d_disease.py; in the in-memory rows this matches both 'gxyb' and
// 'gxy'.
const std::string kPrefixKey = "gxy";  // typed pinyin prefix
const std::string kDrugName = "阿莫西林胶囊";
const std::string kPureName = "阿莫西林";
const std::string kDrugId = "1";
const std::string kManualId = "1001";
const std::string kLetter = "A";
const std::string kApostropheDrug = "St. John's Wort";
const std::string kPairOne = "头孢曲松钠";
const std::string kPairTwo = "葡萄糖酸钙";
const std::string kArticle = "抗菌药物不是消炎药：合理使用抗生素";
const std::string kApostropheArticle = "Bell's麻痹的用药";
// Spliced into id and name slots like any real key, so every text must still be accepted by the
// engine when a non-numeric word stands where an id goes.
const std::string kNoRow = "无相关纪录";  // the placeholder row that the lists pass on as a key

// Builds the disease-window texts. Each lambda reproduces one shape of query so that the same text
// can be tried with several values, such as a real value, an emptied slot, an apostrophe or the
// placeholder row.
std::vector<CatalogueQuery> DiseaseQueries() {
    // Diseases of a department, through the relation table. The inner like has no wildcard, so it
    // matches the id text exactly, apart from ASCII case. With "" the pattern is '', which matches
    // only rows whose category id is empty text.
    auto departmentDiseases = [](const std::string& id) {
        return "select name from d_disease where id in " +
               std::string(
                   "(select disease_id from d_disease_category_relation where "
                   "disease_category_id like '") +
               SqlValue(id) + "')order by name";
    };
    // Uses like with no wildcard rather than =, so for Latin letters it also matches names that
    // differ only in ASCII case, because SQLite's LIKE folds ASCII case.
    auto summary = [](const std::string& name) {
        return "select * from d_disease where name like '" + SqlValue(name) + "' order by name";
    };
    // The page look-up compares with =, so the placeholder row and the apostrophe name are tried
    // as exact keys.
    auto byExactName = [](const std::string& name) {
        return "select * from d_disease where name ='" + SqlValue(name) + "'";
    };
    // The search key is quoted once and spliced into every search step below.
    const std::string t = SqlValue(kKey);
    // Search steps D2 to D4 each wrap the previous condition in a `not like` subquery. A disease
    // whose name contains the key is found by D1 only, and one found by keyword is left out of D3.
    // D4 excludes only name matches.
    return {
        {"department list", kDiseaseDb, "select * from d_disease_category"},
        {"department by name", kDiseaseDb,
         "select * from d_disease_category where name='" + SqlValue(kDepartment) + "'"},
        {"department by name with an apostrophe", kDiseaseDb,
         "select * from d_disease_category where name='" + SqlValue("Children's") + "'"},
        {"diseases of a department", kDiseaseDb, departmentDiseases(kDepartmentId)},
        {"diseases of a department, slot cleared", kDiseaseDb, departmentDiseases("")},
        {"disease summary", kDiseaseDb, summary(kDisease)},
        {"disease summary with an apostrophe", kDiseaseDb, summary(kApostropheDisease)},
        {"disease related terms", kDiseaseDb,
         "select * from d_disease_medicine_relation where disease_id like'" + SqlValue(kDiseaseId) +
             "'"},
        {"disease page by exact name (list and view-all)", kDiseaseDb, byExactName(kDisease)},
        {"disease page with an apostrophe", kDiseaseDb, byExactName(kApostropheDisease)},
        {"disease page of the placeholder row", kDiseaseDb, byExactName(kNoRow)},
        {"symptoms of a body region", kDiseaseDb,
         "select * from clinic where buwei = '" + SqlValue(kRegion) + "' order by zhengzhuang"},
        {"suggestions: disease name prefix", kDiseaseDb,
         "select * from d_disease where name like '" + SqlValue("高血") + "%' order by name"},
        {"suggestions: disease pinyin prefix", kDiseaseDb,
         "select * from d_disease where py like '" + SqlValue(kPrefixKey) + "%' order by py"},
        {"search D1: name contains", kDiseaseDb,
         "select * from d_disease where name like '%" + t + "%' order by name"},
        {"search D2: keyword contains", kDiseaseDb,
         "select * from (select * from d_disease where name not like '%" + t +
             "%') where keyword like '%" + t + "%' order by name"},
        {"search D3: overview contains", kDiseaseDb,
         "select * from (select * from d_disease where name not like '%" + t +
             "%' and keyword not like '%" + t + "%') where overview like '%" + t +
             "%' order by name"},
        {"search D4: synonym keyword contains", kDiseaseDb,
         "select * from (select * from (select "
         "d_disease_zh.name,d_disease_zh.py,d_disease_zh.keyword1,d_disease.keyword,d_disease."
         "overview from d_disease_zh,d_disease where d_disease_zh.name=d_disease.name) where "
         "name not like '%" +
             t + "%')" + " where keyword1 like '%" + t + "%' order by name"},
    };
}

// Builds the drug-window texts: lists by initial, headers, package inserts, FAQ, suggestions, the
// three search steps, compatibility and special populations.
std::vector<CatalogueQuery> DrugQueries() {
    // Joins each drug to its manual through manual_id, then filters on the pinyin initials as a
    // prefix. 'A%' matches 'AMXLJN' in the in-memory rows. With "" the pattern becomes '%', which
    // matches every non-null pinyin_short_name.
    auto byInitial = [](const std::string& letter) {
        return "select * from (select "
               "q_medicine.name,q_medicine.pinyin_short_name,q_medicine.brand_name,q_manual.id "
               "from q_medicine,q_manual where q_medicine.manual_id=q_manual.id) " +
               std::string("where pinyin_short_name like'") + SqlValue(letter) + "%' order by name";
    };
    // The drug header is found by its manual id, with like and no wildcard, so it is an exact
    // match apart from ASCII case.
    auto drugByManualId = [](const std::string& id) {
        return "select * from q_medicine where manual_id like'" + SqlValue(id) + "'";
    };
    auto insert = [](const std::string& id) {
        return "select * from q_manual where id like'" + SqlValue(id) + "'";
    };
    auto sibling = [](const std::string& name) {
        return "select * from q_medicine where name like'" + SqlValue(name) + "'";
    };
    // Matched with like, so an apostrophe in a drug name must survive SqlValue inside a like
    // pattern as well as inside = comparisons.
    auto faqExactName = [](const std::string& name) {
        return "select * from q_ccmi where medicine_name like '" + SqlValue(name) + "'";
    };
    // Because and binds tighter than or, the condition reads (m1 has a and m2 has b) or (m1 has b
    // and m2 has a), so the pair is found in either column order. With one name empty its pattern
    // is '%%', so one drug alone lists all its pairs on either side. With the in-memory rows, the
    // pair matches both warnings, since '%葡萄糖酸钙%' also matches '葡萄糖酸钙注射液'.
    auto pair = [](const std::string& one, const std::string& two) {
        const std::string a = SqlValue(one);
        const std::string b = SqlValue(two);
        return "select * from (select "
               "q_compatibility.id,q_compatibility.m1,q_compatibility.m2,q_compatibility_desc."
               "error_title,q_compatibility_desc.error_content from" +
               std::string(
                   " q_compatibility, q_compatibility_desc where q_compatibility.error_id = "
                   "q_compatibility_desc.error_id) ") +
               "where m1 like'%" + a + "%' and m2 like '%" + b + "%'or m1 like'%" + b +
               "%' and m2 like '%" + a + "%'";
    };
    auto interactions = [](const std::string& one) {
        return "select * from q_manual where medicine_name like'%" + SqlValue(one) + "%'";
    };
    // Drops the manuals whose name contains drug one before matching drug two, so texts already
    // listed for drug one are not shown again under drug two.
    auto interactionsOfSecond = [](const std::string& one, const std::string& two) {
        return "select * from (select * from q_manual where medicine_name not like'%" +
               SqlValue(one) + "%') where medicine_name like'%" + SqlValue(two) + "%'";
    };
    // Joins drug names to the pregnancy, old-age and child use fields of their manuals and keeps
    // the names that contain the given text.
    auto specialPopulation = [](const std::string& name) {
        return "select * from (select "
               "q_medicine.name,q_medicine.brand_name,q_manual.gravida_use,q_manual.old_use,q_"
               "manual.children_use from q_medicine,q_manual where "
               "q_medicine.manual_id=q_manual.id)" +
               std::string("where name like'%") + SqlValue(name) + "%'";
    };
    // Quoted once for reuse: p is the pure name for the three FAQ variants (contained, prefix,
    // exact), and typed is the two-character entry the name and brand suggestions complete.
    const std::string p = SqlValue(kPureName);
    const std::string t = SqlValue(kKey);
    const std::string typed = SqlValue("阿莫");
    return {
        {"drugs by initial", kDrugDb, byInitial(kLetter)},
        {"drugs by initial, slot cleared", kDrugDb, byInitial("")},
        {"drug header by manual id", kDrugDb, drugByManualId(kManualId)},
        {"drug header of the placeholder row", kDrugDb, drugByManualId(kNoRow)},
        {"related-drug summary by id", kDrugDb,
         "select * from q_medicine where id like '" + SqlValue(kDrugId) + "' order by name"},
        {"view-all drug by id", kDrugDb,
         "select * from q_medicine where id like'" + SqlValue(kDrugId) + "'"},
        {"view-all sibling by name", kDrugDb, sibling(kDrugName)},
        {"view-all sibling by name with an apostrophe", kDrugDb, sibling(kApostropheDrug)},
        {"package insert by manual id", kDrugDb, insert(kManualId)},
        {"package insert of the placeholder row", kDrugDb, insert(kNoRow)},
        {"FAQ: pure name contained", kDrugDb,
         "select * from q_ccmi where medicine_name like '%" + p + "%'"},
        {"FAQ: pure name prefix", kDrugDb,
         "select * from q_ccmi where medicine_name like '" + p + "%'"},
        {"FAQ: exact pure name", kDrugDb,
         "select * from q_ccmi where medicine_name like '" + p + "'"},
        {"FAQ: exact drug name", kDrugDb, faqExactName(kDrugName)},
        {"FAQ: exact drug name with an apostrophe", kDrugDb, faqExactName(kApostropheDrug)},
        {"suggestions: drug name prefix", kDrugDb,
         "select * from q_medicine where name like '" + typed + "%' order by name"},
        {"suggestions: brand name prefix", kDrugDb,
         "select * from q_medicine where brand_name like '" + typed + "%' order by name"},
        {"suggestions: pinyin initials prefix", kDrugDb,
         "select * from q_medicine where pinyin_short_name like '" + SqlValue("amx") +
             "%' order by name"},
        {"suggestions: brand pinyin initials prefix", kDrugDb,
         "select * from q_medicine where brand_pinyin_short_name like '" + SqlValue("amx") +
             "%' order by name"},
        {"search M1: name contains", kDrugDb,
         "select * from q_medicine where name like '%" + t + "%' order by name"},
        {"search M2: brand name contains", kDrugDb,
         "select * from q_medicine where brand_name like '%" + t + "%' order by name"},
        {"search M3: disease keywords or overview contain", kDrugDb,
         "select * from (select * from q_medicine where name not like '%" + t +
             "%') where disease_keywords like '%" + t + "%' or overview like '%" + t +
             "%' order by name"},
        {"compatibility: pair", kDrugDb, pair(kPairOne, kPairTwo)},
        {"compatibility: drug one alone", kDrugDb, pair(kPairOne, "")},
        {"compatibility: drug two alone", kDrugDb, pair("", kPairTwo)},
        {"compatibility: pair with an apostrophe", kDrugDb, pair(kApostropheDrug, kPairTwo)},
        {"compatibility: interactions of drug one", kDrugDb, interactions(kPairOne)},
        {"compatibility: interactions of drug one with an apostrophe", kDrugDb,
         interactions(kApostropheDrug)},
        {"compatibility: interactions of drug two, drug one left out", kDrugDb,
         interactionsOfSecond(kPairOne, kPairTwo)},
        {"compatibility: interactions of drug two with an apostrophe", kDrugDb,
         interactionsOfSecond(kPairOne, kApostropheDrug)},
        // Only drug two entered: its own interaction texts, without the exclusion.
        {"compatibility: interactions of drug two alone", kDrugDb, interactions(kPairTwo)},
        {"special population", kDrugDb, specialPopulation(kPureName)},
        {"special population with an apostrophe", kDrugDb, specialPopulation(kApostropheDrug)},
    };
}

// Builds the information-window texts: the full list, the look-up by exact title, and the two
// article search steps.
std::vector<CatalogueQuery> InfoQueries() {
    auto byTitle = [](const std::string& title) {
        return "select * from n_news where news_title = '" + SqlValue(title) + "'";
    };
    auto titleContains = [](const std::string& text) {
        return "select * from n_news where news_title like '%" + SqlValue(text) + "%'";
    };
    // N2 step. The subquery removes articles whose title already contains the text, so N2 gives
    // only articles that N1 did not. The remaining rows match on related terms or keywords.
    auto elsewhere = [](const std::string& text) {
        const std::string t = SqlValue(text);
        return "select * from (select *from n_news where news_title not like  '%" + t + "%') " +
               "where news_correlation like '%" + t + "%' or news_key like '%" + t + "%'";
    };
    return {
        {"all articles (module entry, emptied filter)", kInfoDb, "select * from n_news "},
        {"article by title", kInfoDb, byTitle(kArticle)},
        {"article by title with an apostrophe", kInfoDb, byTitle(kApostropheArticle)},
        {"article filter and search N1: title contains", kInfoDb, titleContains("用药")},
        {"article filter and search N2: related terms or keywords contain", kInfoDb,
         elsewhere(kKey)},
    };
}

// Puts the three lists together in the order disease, drug, info. Every test walks this one list
// and sorts entries by their connection and text, not by position.
std::vector<CatalogueQuery> Catalogue() {
    std::vector<CatalogueQuery> catalogue = DiseaseQueries();
    // A braced list of the two vectors, walked as a std::initializer_list, so the drug and info
    // queries are appended in turn.
    for (const auto& part : {DrugQueries(), InfoQueries()}) {
        catalogue.insert(catalogue.end(), part.begin(), part.end());
    }
    return catalogue;
}

// Runs every catalogue text once on the sample databases. A refused text adds a failure but does
// not stop the loop, so a single run reports every text the engine rejects, each with its trace.
TEST(QueryCatalogue, EveryQueryTextRunsOnTheSampleDatabases) {
    const std::unique_ptr<MedicalDatabases> databases =
        MedicalDatabases::OpenInFolder(ZEMORIX_SAMPLE_DB_DIR);
    // One SharedQuery is reused for all rows and all three connections.
    SharedQuery query;
    for (const CatalogueQuery& row : Catalogue()) {
        SCOPED_TRACE(row.description + ": " + row.sql);
        try {
            query.Run((*databases).*row.connection, row.sql);
        } catch (const QueryError& error) {
            ADD_FAILURE() << "the engine refused the query: " << error.what();
        }
    }
}

// Returns the detail column (index 3) of each EXPLAIN QUERY PLAN row, for example "SCAN d_disease"
// or "SEARCH d_disease USING INDEX …". If the prepare fails, the expectation records it, raw stays
// null, the loop is skipped and the plan comes back empty.
std::vector<std::string> QueryPlan(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &raw, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    StatementHandle statement(raw);
    std::vector<std::string> plan;
    while (raw != nullptr && sqlite3_step(raw) == SQLITE_ROW) {
        plan.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, 3)));
    }
    return plan;
}

// Whether a plan step reads a whole table or a whole index. Reading all of a partial index is
// no scan of the table: it holds only the rows of its condition.
bool ScansAll(sqlite3* db, const std::string& step) {
    // Only steps that start with "SCAN " read everything. A "SEARCH" step narrows rows by an index
    // key and returns false here.
    if (step.rfind("SCAN ", 0) != 0) {
        return false;
    }
    // With no index named, the step reads the whole table. Otherwise the name is taken as
    // everything after " INDEX " (7 characters): "SCAN t USING COVERING INDEX i" gives "i".
    const size_t index = step.find(" INDEX ");
    if (index == std::string::npos) {
        return true;
    }
    const std::string name = step.substr(index + 7);
    // Reads the CREATE INDEX text of that index. A partial index carries a WHERE clause, so "
    // WHERE " in its text marks it.
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, "select sql from sqlite_master where type = 'index' and name = ?1", -1,
                       &raw, nullptr);
    StatementHandle statement(raw);
    sqlite3_bind_text(raw, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    // When no row comes back, for example because the name was not found, partial stays false and
    // the step counts as a full scan.
    const bool partial =
        sqlite3_step(raw) == SQLITE_ROW &&
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))).find(" WHERE ") !=
            std::string::npos;
    return !partial;
}

// A query reads every row only when it has to: a pattern that begins with a wildcard (the
// search's contains-matches), no condition at all, or a look-up whose row order an index would
// change. Every other look-up -- prefixes, exact keys written with like, =, the joins -- goes
// through an index, whatever the size of the data.
TEST(QueryCatalogue, EveryLookUpUsesAnIndex) {
    const std::unique_ptr<MedicalDatabases> databases =
        MedicalDatabases::OpenInFolder(ZEMORIX_SAMPLE_DB_DIR);
    for (const CatalogueQuery& row : Catalogue()) {
        // Look-ups whose rows an index would bring in another order keep reading the table
        // (IndexStatements says why).
        const bool keepsTableOrder =
            row.sql.find(" from q_ccmi ") != std::string::npos ||
            row.sql.find("where brand_name like") != std::string::npos ||
            row.sql.find("where brand_pinyin_short_name like") != std::string::npos;
        // Leading-wildcard patterns are detected in the three spacings the texts use ("like '%",
        // "like'%", "like  '%"). A text with no " where ", such as "select * from n_news ", is
        // also skipped.
        const bool mayScan = keepsTableOrder || row.sql.find("like '%") != std::string::npos ||
                             row.sql.find("like'%") != std::string::npos ||
                             row.sql.find("like  '%") != std::string::npos ||
                             row.sql.find(" where ") == std::string::npos;
        if (mayScan) {
            continue;
        }
        // Each plan is taken on the connection the query belongs to, because each database has its
        // own indexes.
        sqlite3* db = ((*databases).*row.connection).handle();
        // Every step is checked, including the steps of subqueries and of each side of a join.
        for (const std::string& step : QueryPlan(db, row.sql)) {
            EXPECT_FALSE(ScansAll(db, step))
                << row.description << ": " << row.sql << "\n  " << step;
        }
    }
}

// One database of the program's schema in memory, filled with `rows`, with or without the
// look-up indexes.
SqliteHandle SchemaInMemory(const char* database, const char* rows, bool indexes) {
    // Builds a fresh in-memory database so the indexed copy and the plain copy start from the same
    // schema and rows.
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    SqliteHandle db(raw);
    // The collation is registered before any statement runs, because the schema's index statements
    // order names by PINYIN.
    RegisterPinyinCollation(raw);
    for (const sampledb::TableSchema* table : sampledb::TablesOf(database)) {
        EXPECT_EQ(sqlite3_exec(raw, table->CreateStatement().c_str(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    // Rows go in before the indexes, so the indexes are built over filled tables, and both copies
    // get their rows through identical inserts.
    EXPECT_EQ(sqlite3_exec(raw, rows, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    // With indexes false, the loop runs over an empty vector and the schema stays without look-up
    // indexes.
    for (const std::string& index :
         indexes ? sampledb::IndexStatements(database) : std::vector<std::string>()) {
        EXPECT_EQ(sqlite3_exec(raw, index.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << index;
    }
    return db;
}

// Every row of a query, each as its fields joined by "|", in the order the engine returns them.
std::vector<std::string> Rows(sqlite3* db, const std::string& sql) {
    // If the prepare fails, the expectation records it and an empty list comes back, because the
    // loop checks raw for null.
    sqlite3_stmt* raw = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    StatementHandle statement(raw);
    std::vector<std::string> rows;
    while (raw != nullptr && sqlite3_step(raw) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(raw); ++i) {
            const auto* text = sqlite3_column_text(raw, i);
            // A NULL field is written as "<null>" so that it differs from empty text. Each field
            // is followed by "|", so the row (1, 'a') becomes "1|a|".
            row += (text != nullptr ? reinterpret_cast<const char*>(text) : "<null>");
            row += "|";
        }
        rows.push_back(row);
    }
    return rows;
}

// Rows made for an index to bring them in another order if it could: departments, diseases and
// drugs whose keys and names come in reverse order of their rows, drugs of the same name with
// brands and brand initials in reverse order, FAQ names of one prefix in reverse order, warnings
// of one pair in reverse order. Every catalogue query gives the same rows in the same order
// with the indexes as without them.
TEST(QueryCatalogue, IndexesKeepTheRowsAndTheirOrder) {
    // Rows built to tempt a reorder. For example, the two d_disease_medicine_relation rows with
    // disease_id '1' (ids 1 and 3, medicines 'b' and 'a') must come back in the same order from
    // both copies. Category ids and disease names are inserted against their key order.
    const char* diseases =
        "insert into d_disease_category (id, name) values (2, '心血管内科'), (1, '呼吸内科');"
        "insert into d_disease (id, name, py, overview, keyword) values"
        " (3, '急性上呼吸道感染', 'jxshxdgr', '头痛发热', '头痛'),"
        " (1, '高血压病', 'gxyb', '头痛', '头晕'), (2, '高血压', 'gxy', '头晕', '头痛'),"
        " (4, 'Bell''s麻痹', 'bsmb', '面瘫', '头痛');"
        "insert into d_disease_category_relation (id, disease_id, disease_category_id) values"
        " (1, '2', '1'), (2, '1', '1'), (3, '3', '10'), (4, '3', '1');"
        "insert into d_disease_medicine_relation (id, disease_id, medicines) values"
        " (1, '1', 'b'), (2, '10', 'x'), (3, '1', 'a');"
        "insert into d_disease_zh (name, py, keyword1) values ('高血压病', 'gxy', '头痛 b'),"
        " ('急性上呼吸道感染', 'gm', '头痛'), ('高血压病', 'gxy', '头痛 a');"
        "insert into clinic (id, buwei, zhengzhuang) values (1, '0', '发热'), (2, '0', '乏力'),"
        " (3, '1', '头痛'), (4, '0', '畏寒');";
    // Drug ids '2' and '1' share a name but have brand initials 'AMXZ' and 'AMXA'. Under "order by
    // name" the two rows tie, so their order depends on how they are read, and an index on
    // brand_pinyin_short_name could put 'AMXA' first; that is why those look-ups are exempt in the
    // previous test. The q_ccmi names sharing the prefix '阿莫西林' are likewise inserted out of name
    // order.
    const char* drugs =
        "insert into q_medicine (id, generic_name, name, pure_name, brand_name, "
        "pinyin_short_name, brand_pinyin_short_name, manual_id, overview, disease_keywords) values"
        " ('2', '阿莫西林胶囊', '阿莫西林胶囊', '阿莫西林', '阿莫灵', 'AMXLJN', 'AMXZ', '1002',"
        "  '头痛', 'a'),"
        " ('1', '阿莫西林胶囊', '阿莫西林胶囊', '阿莫西林', '阿莫仙', 'AMXLJN', 'AMXA', '1001',"
        "  '头痛', 'b'),"
        " ('3', '阿莫西林片', '阿莫西林片', '阿莫西林', '奥克', 'AMXLP', 'AK', '1003', 'x', "
        "'头痛'),"
        " ('10', 'St. John''s Wort', 'St. John''s Wort', 'St. John''s Wort', null, 'SJW', null,"
        "  null, null, null);"
        "insert into q_manual (id, medicine_name, interaction, gravida_use) values"
        " ('1003', '阿莫西林片', '头孢曲松钠 c', 'c'), ('1001', '阿莫西林胶囊', '葡萄糖酸钙', 'a'),"
        " ('1002', '阿莫西林胶囊', '头孢曲松钠', 'b');"
        "insert into q_ccmi (id, medicine_name, content) values (1, '阿莫西林颗粒', 'A'),"
        " (2, '阿莫西林胶囊', 'B'), (3, '阿莫西林', 'C'), (4, '阿莫西林胶囊', 'D');"
        "insert into q_compatibility (id, m1, m2, error_id) values"
        " (2, '头孢曲松钠', '葡萄糖酸钙', '2'), (1, '头孢曲松钠', '葡萄糖酸钙注射液', '1');"
        "insert into q_compatibility_desc (error_id, error_title, error_content) values"
        " (2, 'b', 'b'), (1, 'a', 'a');";
    // The name selects the schema that is passed to TablesOf and IndexStatements. The connection
    // selects the catalogue queries that run on that schema.
    struct Database {
        const char* name;
        Connection connection;
        const char* rows;
    };
    // Only the disease and drug schemas are built, so info-database queries never match a
    // connection here and are not compared.
    for (const Database& database :
         {Database{"ktrx02", kDiseaseDb, diseases}, Database{"ktrx03", kDrugDb, drugs}}) {
        // Two copies with the same rows, one without and one with the look-up indexes.
        const SqliteHandle plain = SchemaInMemory(database.name, database.rows, false);
        const SqliteHandle indexed = SchemaInMemory(database.name, database.rows, true);
        for (const CatalogueQuery& row : Catalogue()) {
            if (row.connection == database.connection) {
                // Compares whole result lists, so a missing row, a changed field or a different
                // order each fail with the query named.
                EXPECT_EQ(Rows(indexed.get(), row.sql), Rows(plain.get(), row.sql))
                    << row.description << ": " << row.sql;
            }
        }
    }
}

// The name indexes are ordered by PINYIN, which the sqlite3 shell lacks; the check needs it.
TEST(QueryCatalogue, SampleDatabasesAreIntact) {
    const std::unique_ptr<MedicalDatabases> databases =
        MedicalDatabases::OpenInFolder(ZEMORIX_SAMPLE_DB_DIR);
    // Takes the addresses of the three connection members so that one loop covers all three
    // databases.
    for (const DatabaseConnection* connection :
         {&databases->DiseaseConnection, &databases->DrugConnection, &databases->InfoConnection}) {
        SharedQuery query;
        Recordset& rs = query.Run(*connection, "PRAGMA integrity_check");
        // On failure, the connection's path names the damaged file.
        EXPECT_EQ(rs.Field(0), "ok") << connection->path();
    }
}

}  // namespace
}  // namespace zemorix::store
