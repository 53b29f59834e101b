// Every query text the windows send, as the scenarios and the index tours send it (collected
// by tests/sent_queries.sh with the driver's SQL trace, one "CONNECTION<tab>TEXT" a line in the
// file ZEMORIX_SENT_QUERIES), run on the sample databases. A table or column the converted
// databases lack, or a piece SQLite reads differently from Jet, shows up here with the engine's
// message; a query a module adds is checked as soon as a scenario sends it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sampledb/table_schema.h"
#include "store/medical_databases.h"
#include "store/pinyin_collation.h"
#include "store/shared_query.h"
#include "store/sqlite_handles.h"
#include "store/store_error.h"

namespace zemorix::store {
namespace {

using Connection = DatabaseConnection MedicalDatabases::*;
constexpr Connection kDiseaseDb = &MedicalDatabases::DiseaseConnection;
constexpr Connection kDrugDb = &MedicalDatabases::DrugConnection;
constexpr Connection kInfoDb = &MedicalDatabases::InfoConnection;

struct CatalogueQuery {
    std::string description;
    Connection connection;
    std::string sql;
};

// A traced text as the driver prints it, its escapes undone (DRIVER.md: "\\", "\r", "\n",
// "\t", "\uXXXX").
std::string Unescaped(const std::string& printed) {
    std::string text;
    for (size_t i = 0; i < printed.size(); ++i) {
        if (printed[i] != '\\' || i + 1 >= printed.size()) {
            text += printed[i];
            continue;
        }
        const char c = printed[++i];
        if (c == 'u' && i + 4 < printed.size()) {
            text += static_cast<char>(std::stoi(printed.substr(i + 1, 4), nullptr, 16));
            i += 4;
        } else {
            text += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
    }
    return text;
}

// The texts sent, read once; a line whose connection is none of the three fails the reading.
const std::vector<CatalogueQuery>& Catalogue() {
    static const std::vector<CatalogueQuery> catalogue = [] {
        std::vector<CatalogueQuery> read;
        const char* path = std::getenv("ZEMORIX_SENT_QUERIES");
        if (path == nullptr) {
            ADD_FAILURE() << "ZEMORIX_SENT_QUERIES names no file (run by tests/sent_queries.sh)";
            return read;
        }
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            const size_t tab = line.find('\t');
            const std::string name = line.substr(0, tab);
            const Connection connection = name == "DiseaseConnection" ? kDiseaseDb
                                          : name == "DrugConnection"  ? kDrugDb
                                          : name == "InfoConnection"  ? kInfoDb
                                                                      : nullptr;
            if (tab == std::string::npos || connection == nullptr) {
                ADD_FAILURE() << "not a traced query: " << line;
                continue;
            }
            read.push_back({name, connection, Unescaped(line.substr(tab + 1))});
        }
        EXPECT_FALSE(read.empty()) << path << " holds no query";
        return read;
    }();
    return catalogue;
}

TEST(SentQueries, EveryQueryTextRunsOnTheSampleDatabases) {
    const std::unique_ptr<MedicalDatabases> databases =
        MedicalDatabases::OpenInFolder(ZEMORIX_SAMPLE_DB_DIR);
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
    if (step.rfind("SCAN ", 0) != 0) {
        return false;
    }
    const size_t index = step.find(" INDEX ");
    if (index == std::string::npos) {
        return true;
    }
    const std::string name = step.substr(index + 7);
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, "select sql from sqlite_master where type = 'index' and name = ?1", -1,
                       &raw, nullptr);
    StatementHandle statement(raw);
    sqlite3_bind_text(raw, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const bool partial =
        sqlite3_step(raw) == SQLITE_ROW &&
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))).find(" WHERE ") !=
            std::string::npos;
    return !partial;
}

// A query reads every row only when it has to: a pattern that begins with a wildcard (the
// search's contains-matches, or a typed "_"), no value to look up (no condition, or only the
// join of two tables), or a look-up whose row order an index would change. Every other look-up --
// prefixes, exact keys written with like, =, the joins -- goes through an index, whatever the size
// of the data.
TEST(SentQueries, EveryLookUpUsesAnIndex) {
    const std::unique_ptr<MedicalDatabases> databases =
        MedicalDatabases::OpenInFolder(ZEMORIX_SAMPLE_DB_DIR);
    for (const CatalogueQuery& row : Catalogue()) {
        // Look-ups whose rows an index would bring in another order keep reading the table
        // (IndexStatements says why).
        const bool keepsTableOrder =
            row.sql.find(" from q_ccmi ") != std::string::npos ||
            row.sql.find("where brand_name like") != std::string::npos ||
            row.sql.find("where brand_pinyin_short_name like") != std::string::npos;
        bool mayScan = keepsTableOrder || row.sql.find(" where ") == std::string::npos ||
                       row.sql.find('\'') == std::string::npos;
        for (const char* wildcardFirst : {"like '%", "like'%", "like  '%", "like '_", "like'_"}) {
            mayScan = mayScan || row.sql.find(wildcardFirst) != std::string::npos;
        }
        if (mayScan) {
            continue;
        }
        sqlite3* db = ((*databases).*row.connection).handle();
        for (const std::string& step : QueryPlan(db, row.sql)) {
            EXPECT_FALSE(ScansAll(db, step))
                << row.description << ": " << row.sql << "\n  " << step;
        }
    }
}

// One database of the program's schema in memory, filled with `rows`, with or without the
// look-up indexes.
SqliteHandle SchemaInMemory(const char* database, const char* rows, bool indexes) {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    SqliteHandle db(raw);
    RegisterPinyinCollation(raw);
    for (const sampledb::TableSchema* table : sampledb::TablesOf(database)) {
        EXPECT_EQ(sqlite3_exec(raw, table->CreateStatement().c_str(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    EXPECT_EQ(sqlite3_exec(raw, rows, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    for (const std::string& index :
         indexes ? sampledb::IndexStatements(database) : std::vector<std::string>()) {
        EXPECT_EQ(sqlite3_exec(raw, index.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << index;
    }
    return db;
}

// Every row of a query, each as its fields joined by "|", in the order the engine returns them.
std::vector<std::string> Rows(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    StatementHandle statement(raw);
    std::vector<std::string> rows;
    while (raw != nullptr && sqlite3_step(raw) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(raw); ++i) {
            const auto* text = sqlite3_column_text(raw, i);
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
// of one pair in reverse order. Every query sent gives the same rows in the same order
// with the indexes as without them.
TEST(SentQueries, IndexesKeepTheRowsAndTheirOrder) {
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
    struct Database {
        const char* name;
        Connection connection;
        const char* rows;
    };
    for (const Database& database :
         {Database{"ktrx02", kDiseaseDb, diseases}, Database{"ktrx03", kDrugDb, drugs}}) {
        const SqliteHandle plain = SchemaInMemory(database.name, database.rows, false);
        const SqliteHandle indexed = SchemaInMemory(database.name, database.rows, true);
        for (const CatalogueQuery& row : Catalogue()) {
            if (row.connection == database.connection) {
                EXPECT_EQ(Rows(indexed.get(), row.sql), Rows(plain.get(), row.sql))
                    << row.description << ": " << row.sql;
            }
        }
    }
}

}  // namespace
}  // namespace zemorix::store
