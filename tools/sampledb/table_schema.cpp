#include "sampledb/table_schema.h"

#include "store/pinyin_collation.h"

namespace zemorix::sampledb {
namespace {

ColumnSchema Int(std::string name) {
    return {std::move(name), "INTEGER", false, false};
}
ColumnSchema Text(std::string name) {
    return {std::move(name), "TEXT", false, false};
}
ColumnSchema Coded(std::string name) {
    return {std::move(name), "TEXT", true, false};
}
ColumnSchema Sorted(std::string name) {
    return {std::move(name), "TEXT", false, true};
}

std::vector<TableSchema> MakeTables() {
    std::vector<TableSchema> tables;
    // Keys are INTEGER in some tables and TEXT in others on purpose: every query must give
    // the same rows either way. A key that a query matches with `like` is TEXT, so that its
    // NOCASE index can serve the look-up (the engine cannot turn `like '12'` into a range over
    // a numeric column, whose 12 matches as well).
    tables.push_back({"ktrx02",
                      "d_disease",
                      {Int("id"),
                       Sorted("name"),
                       Sorted("py"),
                       Text("english_name"),
                       Text("alias"),
                       Coded("epidemiology"),
                       Coded("etiology"),
                       Coded("pathophysiology"),
                       Text("overview"),
                       Coded("overview_detail"),
                       Coded("prevention"),
                       Coded("clinical_manifestations"),
                       Coded("examinations"),
                       Coded("diagnosis"),
                       Coded("differential_diagnosis"),
                       Coded("complications"),
                       Coded("prognosis"),
                       Coded("treatment"),
                       Text("keyword"),
                       Coded("prompt")}});
    tables.push_back({"ktrx02", "d_disease_category", {Int("id"), Text("name")}});
    tables.push_back({"ktrx02",
                      "d_disease_category_relation",
                      {Int("id"), Text("disease_id"), Text("disease_category_id")}});
    tables.push_back({"ktrx02",
                      "d_disease_medicine_relation",
                      {Int("id"), Text("disease_id"), Text("medicines")}});
    tables.push_back({"ktrx02", "d_disease_zh", {Sorted("name"), Text("py"), Text("keyword1")}});
    tables.push_back({"ktrx02", "clinic", {Int("id"), Text("buwei"), Sorted("zhengzhuang")}});
    tables.push_back(
        {"ktrx03",
         "q_medicine",
         {Text("id"), Text("generic_name"), Sorted("name"), Text("pure_name"), Text("brand_name"),
          Text("english_name"), Text("pinyin_name"), Text("pinyin_short_name"),
          Text("brand_pinyin_short_name"), Text("manual_id"), Int("medicine_type"),
          Int("insurance_type"), Int("otc_type"), Int("basic_medicine"), Int("sportsman_forbidden"),
          Text("overview"), Text("disease_keywords")}});
    tables.push_back({"ktrx03",
                      "q_manual",
                      {Text("id"),
                       Text("medicine_name"),
                       Text("formula"),
                       Coded("structured"),
                       Text("molecular_weight"),
                       Coded("main_components"),
                       Text("action_type"),
                       Coded("description"),
                       Coded("pharmacological_action"),
                       Coded("pharmacokinetic"),
                       Coded("faq_indications"),
                       Coded("faq_usage"),
                       Coded("faq_adverse_reactions"),
                       Coded("indications"),
                       Text("specification"),
                       Coded("storage"),
                       Text("package"),
                       Coded("usage_dosage"),
                       Coded("adverse_reactions"),
                       Coded("contraindication"),
                       Coded("attentions"),
                       Text("gravida_use"),
                       Text("children_use"),
                       Text("old_use"),
                       Text("interaction"),
                       Coded("overdose")}});
    tables.push_back({"ktrx03", "q_ccmi", {Int("id"), Text("medicine_name"), Text("content")}});
    tables.push_back(
        {"ktrx03", "q_compatibility", {Int("id"), Text("m1"), Text("m2"), Text("error_id")}});
    tables.push_back({"ktrx03",
                      "q_compatibility_desc",
                      {Int("error_id"), Text("error_title"), Text("error_content")}});
    tables.push_back({"ktrx04",
                      "n_news",
                      {Int("id"), Text("news_title"), Text("news_content"),
                       Text("news_correlation"), Text("news_key")}});
    for (const char* database : {"ktrx02", "ktrx03", "ktrx04"}) {
        tables.push_back({database, "meta", {Text("name"), Text("value")}});
    }
    return tables;
}

}  // namespace

const ColumnSchema* TableSchema::Find(std::string_view column) const {
    for (const ColumnSchema& c : columns) {
        if (c.name == column) {
            return &c;
        }
    }
    return nullptr;
}

std::string TableSchema::CreateStatement() const {
    std::string sql = "CREATE TABLE " + name + " (";
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnSchema& c = columns[i];
        sql += (i == 0 ? "" : ", ") + c.name + " " + c.type;
        if (c.pinyin) {
            sql += " COLLATE PINYIN";
        }
        if (name == "meta" && c.name == "name") {
            sql += " PRIMARY KEY";
        }
    }
    return sql + ")";
}

const std::vector<TableSchema>& AllTables() {
    static const std::vector<TableSchema> tables = MakeTables();
    return tables;
}

std::vector<const TableSchema*> TablesOf(std::string_view database) {
    std::vector<const TableSchema*> result;
    for (const TableSchema& table : AllTables()) {
        if (table.database == database) {
            result.push_back(&table);
        }
    }
    return result;
}

// An index never changes what a query shows, the order of its rows included: a query without
// "order by" returns its rows in table order, and rows that tie in "order by" come in the order
// they were found. So there is no index for a look-up whose rows an index would bring in another
// order: the FAQ's prefix look-up on q_ccmi (no "order by"; an index would order the names it
// matches) and the suggestions' matches on brand_name and brand_pinyin_short_name (sorted by
// name; an index would bring drugs of the same name in brand order). Those read the table.
std::vector<std::string> IndexStatements(std::string_view database) {
    struct Index {
        std::string_view database;
        std::string_view statement;
    };
    static constexpr Index kIndexes[] = {
        {"ktrx02", "CREATE INDEX d_disease_name ON d_disease (name)"},
        {"ktrx02", "CREATE INDEX d_disease_name_nocase ON d_disease (name COLLATE NOCASE)"},
        {"ktrx02", "CREATE INDEX d_disease_py_nocase ON d_disease (py COLLATE NOCASE)"},
        // Covers the department's disease list, which reads only the name by id.
        {"ktrx02", "CREATE INDEX d_disease_id ON d_disease (id, name COLLATE BINARY)"},
        {"ktrx02", "CREATE INDEX d_disease_category_name ON d_disease_category (name)"},
        {"ktrx02",
         "CREATE INDEX d_disease_category_relation_category ON d_disease_category_relation "
         "(disease_category_id COLLATE NOCASE, disease_id)"},
        // Choosing a department first clears the department slot, which runs the list query
        // with `like ''`: no range serves an empty pattern, but this (empty) partial index does.
        {"ktrx02",
         "CREATE INDEX d_disease_category_relation_cleared ON d_disease_category_relation "
         "(disease_id) WHERE disease_category_id LIKE ''"},
        {"ktrx02",
         "CREATE INDEX d_disease_medicine_relation_disease ON d_disease_medicine_relation "
         "(disease_id COLLATE NOCASE)"},
        {"ktrx02", "CREATE INDEX clinic_region ON clinic (buwei, zhengzhuang)"},
        {"ktrx03", "CREATE INDEX q_medicine_id_nocase ON q_medicine (id COLLATE NOCASE)"},
        {"ktrx03", "CREATE INDEX q_medicine_name_nocase ON q_medicine (name COLLATE NOCASE)"},
        {"ktrx03",
         "CREATE INDEX q_medicine_pinyin_short_name_nocase ON q_medicine "
         "(pinyin_short_name COLLATE NOCASE)"},
        {"ktrx03",
         "CREATE INDEX q_medicine_manual_id_nocase ON q_medicine (manual_id COLLATE NOCASE)"},
        {"ktrx03", "CREATE INDEX q_manual_id ON q_manual (id)"},
        {"ktrx03", "CREATE INDEX q_manual_id_nocase ON q_manual (id COLLATE NOCASE)"},
        {"ktrx03", "CREATE INDEX q_compatibility_desc_error ON q_compatibility_desc (error_id)"},
        {"ktrx04", "CREATE INDEX n_news_title ON n_news (news_title)"},
    };
    std::vector<std::string> statements;
    for (const Index& index : kIndexes) {
        if (index.database == database) {
            statements.emplace_back(index.statement);
        }
    }
    return statements;
}

std::vector<MetaRow> BuildMetaRows() {
    return {{store::kCollationMetaName, store::PinyinCollationIdentity()}};
}

}  // namespace zemorix::sampledb
