// The generated reference: the same from the same seed, in the program's format, with the
// shapes the benchmarks rely on (distinct names whose pinyin codes fit them, 1 to 3 departments
// a disease, the lengths of a real reference's texts).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gendb/reference_generator.h"
#include "gendb/term.h"
#include "store/medical_databases.h"
#include "store/shared_query.h"

namespace zemorix::gendb {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, so byte comparisons see every byte.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GeneratedReference : public ::testing::Test {
  protected:
    // Generates once per suite into root_/a; counts_ maps "database.table" names to the row counts
    // that the generation returns.
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("zemorix-gendb-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        counts_ = GenerateDatabases(2, 7, (root_ / "a").string());
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    // The single value of a query on one of the generated databases.
    static std::string Value(const store::DatabaseConnection& connection, const std::string& sql) {
        store::SharedQuery query;
        // Field(0) of the first row is the query's single value.
        return query.Run(connection, sql).Field(0);
    }

    static fs::path root_;
    static std::map<std::string, int> counts_;
};

fs::path GeneratedReference::root_;
std::map<std::string, int> GeneratedReference::counts_;

TEST_F(GeneratedReference, TheSameSeedGivesTheSameFiles) {
    // Folder b repeats a's arguments, while c changes only the second one.
    GenerateDatabases(2, 7, (root_ / "b").string());
    GenerateDatabases(2, 8, (root_ / "c").string());
    for (const char* file : {"ktrx02.dat", "ktrx03.dat", "ktrx04.dat"}) {
        // The same arguments must give identical bytes, and different ones must change every file.
        EXPECT_EQ(Bytes(root_ / "a" / file), Bytes(root_ / "b" / file)) << file;
        EXPECT_NE(Bytes(root_ / "a" / file), Bytes(root_ / "c" / file)) << file;
    }
}

TEST_F(GeneratedReference, HoldsTwiceTheSampleInTheProgramsFormat) {
    // The exact counts hold for the arguments 2 and 7.
    EXPECT_EQ(counts_["ktrx02.d_disease"], 198);
    EXPECT_EQ(counts_["ktrx02.d_disease_category"], 19);
    EXPECT_EQ(counts_["ktrx02.clinic"], 178);
    EXPECT_EQ(counts_["ktrx03.q_medicine"], 454);
    EXPECT_EQ(counts_["ktrx04.n_news"], 56);
    // Every table reported by the generation holds at least one row.
    for (const auto& [table, rows] : counts_) {
        EXPECT_GT(rows, 0) << table;
    }

    const auto databases = store::MedicalDatabases::OpenInFolder((root_ / "a").string());
    const store::DatabaseConnection& diseases = databases->DiseaseConnection;
    const store::DatabaseConnection& drugs = databases->DrugConnection;
    EXPECT_NE(diseases.Meta("data_version").find("生成数据"), std::string::npos);
    // The files open in the program's own format without being rebuilt in memory.
    EXPECT_FALSE(diseases.RebuiltInMemory());

    // Distinct names; every disease filed under 1 to 3 departments.
    EXPECT_EQ(Value(diseases, "select count(*) - count(distinct name) from d_disease"), "0");
    EXPECT_EQ(Value(drugs, "select count(*) - count(distinct name) from q_medicine"), "0");
    EXPECT_EQ(Value(databases->InfoConnection,
                    "select count(*) - count(distinct news_title) from n_news"),
              "0");
    // Counts each disease's department links; none may fall outside 1 to 3.
    EXPECT_EQ(Value(diseases,
                    "select count(*) from (select d.id, (select count(*) from "
                    "d_disease_category_relation r where r.disease_id = d.id) as n from d_disease "
                    "d) where n < 1 or n > 3"),
              "0");
    // Drugs with and without brand names and package inserts.
    EXPECT_NE(Value(drugs, "select count(*) from q_medicine where brand_name is null"), "0");
    EXPECT_NE(Value(drugs, "select count(*) from q_medicine where manual_id is null"), "0");
    // Every manual_id that is set must name an existing manual.
    EXPECT_EQ(Value(drugs,
                    "select count(*) from q_medicine m where m.manual_id is not null and not "
                    "exists (select 1 from q_manual where id = m.manual_id)"),
              "0");
    // A real reference's lengths: 10 to 20 KB of encoded text a disease, 10 to 30 KB an insert.
    const int disease = std::stoi(
        Value(diseases,
              "select avg(coalesce(length(epidemiology),0) + coalesce(length(treatment),0) + "
              "coalesce(length(clinical_manifestations),0) + coalesce(length(etiology),0) + "
              "coalesce(length(examinations),0) + coalesce(length(diagnosis),0) + "
              "coalesce(length(pathophysiology),0) + coalesce(length(overview_detail),0) + "
              "coalesce(length(prevention),0) + coalesce(length(differential_diagnosis),0) + "
              "coalesce(length(complications),0) + coalesce(length(prognosis),0) + "
              "coalesce(length(prompt),0)) from d_disease where id > 5"));
    EXPECT_GT(disease, 10000);
    EXPECT_LT(disease, 20000);
    const int insert = std::stoi(
        Value(drugs,
              "select avg(coalesce(length(pharmacological_action),0) + "
              "coalesce(length(pharmacokinetic),0) + coalesce(length(usage_dosage),0) + "
              "coalesce(length(adverse_reactions),0) + coalesce(length(attentions),0) + "
              "coalesce(length(indications),0) + coalesce(length(contraindication),0) + "
              "coalesce(length(overdose),0) + coalesce(length(faq_indications),0) + "
              "coalesce(length(faq_usage),0) + coalesce(length(faq_adverse_reactions),0) + "
              "coalesce(length(structured),0) + coalesce(length(main_components),0) + "
              "coalesce(length(description),0) + coalesce(length(storage),0)) from q_manual"));
    EXPECT_GT(insert, 10000);
    EXPECT_LT(insert, 30000);
}

// The pinyin codes are the initials of the names, character for character.
TEST_F(GeneratedReference, PinyinCodesFitTheNames) {
    const auto databases = store::MedicalDatabases::OpenInFolder((root_ / "a").string());
    store::SharedQuery query;
    store::Recordset& rs =
        query.Run(databases->DiseaseConnection, "select name, py from d_disease");
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        // One initial per character: the name's character count must equal the code's byte length.
        EXPECT_EQ(CharacterCount(rs.Field(0)), rs.Field(1).size()) << rs.Field(0);
    }
    store::Recordset& drugs =
        query.Run(databases->DrugConnection, "select name, pinyin_short_name from q_medicine");
    for (; !drugs.EndOfSet(); drugs.MoveNext()) {
        EXPECT_EQ(CharacterCount(drugs.Field(0)), drugs.Field(1).size()) << drugs.Field(0);
    }
    // Names share their beginnings as real names do.
    EXPECT_NE(Value(databases->DiseaseConnection,
                    "select count(*) from d_disease where name like '急性%'"),
              "0");
    EXPECT_NE(Value(databases->DiseaseConnection,
                    "select count(*) from d_disease where name like '慢性%'"),
              "0");
}

TEST(Term, PinyinMustFitTheText) {
    const Term term("急性", "ji xing", "Acute");
    EXPECT_EQ(term.Initials(), "jx");
    EXPECT_EQ(term.UpperInitials(), "JX");
    // Adding terms joins their texts and pinyin, and Spelled capitalises only the first letter:
    // "Jixingfeiyan".
    EXPECT_EQ((term + Term("肺炎", "fei yan")).Spelled(), "Jixingfeiyan");
    // A pinyin with fewer syllables than the text has characters throws.
    EXPECT_THROW(Term("急性", "ji"), std::logic_error);
}

}  // namespace
}  // namespace zemorix::gendb
