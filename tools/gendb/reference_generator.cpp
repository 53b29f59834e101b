/*
 * Builds the three reference databases from a ReferenceCatalogue. GenerateDatabases derives the
 * catalogue and a decoder key from the seed, then gives WriteDatabase a callback that passes each
 * table schema to Writer::Rows, which calls one method per table name. Each row takes its random
 * draws from its own stream, keyed by the seed, a purpose string and the row's id, so a row comes
 * out the same whatever order the tables are written in. The catalogue and key are shared by every
 * table and are only read. Long texts come from FillSections, which splits a target size across
 * weighted section columns.
 */
#include "gendb/reference_generator.h"

#include <filesystem>
#include <set>

#include "gendb/random_source.h"
#include "gendb/reference_catalogue.h"
#include "gendb/section_text.h"
#include "gendb/vocabulary.h"
#include "store/connection_string.h"
#include "store/fulltext_index.h"

namespace zemorix::gendb {
namespace fs = std::filesystem;
using sampledb::RowSink;
using sampledb::SourceRecord;
using sampledb::TableSchema;

namespace {

// A section column and its relative share of the record's text; only ratios matter, because
// FillSections divides each weight by the array's total.
struct Weighted {
    const char* column;
    int weight;
};

// The encoded sections of a disease and their share of its text; treatment and clinical
// manifestations are the longest, as in a real reference.
constexpr Weighted kDiseaseSections[] = {
    {"epidemiology", 6},    {"etiology", 9},   {"pathophysiology", 8},
    {"overview_detail", 8}, {"prevention", 5}, {"clinical_manifestations", 14},
    {"examinations", 9},    {"diagnosis", 7},  {"differential_diagnosis", 7},
    {"complications", 6},   {"prognosis", 4},  {"treatment", 15},
    {"prompt", 3},
};

// Package-insert sections, weighted like the disease sections above; these weights total 89.
constexpr Weighted kInsertSections[] = {
    {"structured", 2},       {"main_components", 2},
    {"description", 2},      {"pharmacological_action", 14},
    {"pharmacokinetic", 10}, {"faq_indications", 4},
    {"faq_usage", 4},        {"faq_adverse_reactions", 4},
    {"indications", 6},      {"storage", 1},
    {"usage_dosage", 10},    {"adverse_reactions", 12},
    {"contraindication", 4}, {"attentions", 10},
    {"overdose", 4},
};

// Sums the weights of a section array; this gives 101 for kDiseaseSections and 89 for
// kInsertSections.
template <size_t N>
int TotalWeight(const Weighted (&sections)[N]) {
    int total = 0;
    for (const Weighted& section : sections) {
        total += section.weight;
    }
    return total;
}

// Fills the encoded sections of a record: `encodedBytes` is the size of the encoded text the
// record should hold (two digits per GBK byte, so about 4 per Chinese character against 3
// bytes of UTF-8). A few sections are left NULL or empty, as real records have gaps.
template <size_t N>
void FillSections(RandomSource& random, SourceRecord& record, const Weighted (&sections)[N],
                  size_t encodedBytes, const TextSubject& subject) {
    // Converts the encoded size into a UTF-8 byte budget at 3 bytes per 4 encoded, with integer
    // division: 12000 encoded bytes give 9000 plain bytes.
    const size_t plainBytes = encodedBytes * 3 / 4;
    const int total = TotalWeight(sections);
    for (const Weighted& section : sections) {
        // Each section gets one roll of its own: below 3 the column is never set, so it stays
        // NULL; 3 or 4 writes an empty string; any higher roll writes text.
        const int roll = random.Below(100);
        if (roll < 3) {
            continue;  // NULL
        }
        if (roll < 5) {
            record[section.column] = "";
            continue;
        }
        // Multiplies before dividing to keep the share exact enough: with 9000 plain bytes,
        // treatment (weight 15 of 101) gets 9000 * 15 / 101 = 1336 bytes.
        record[section.column] = SectionText(
            random, section.column,
            plainBytes * static_cast<size_t>(section.weight) / static_cast<size_t>(total), subject);
    }
}

// The separator goes in only once the result is non-empty, so leading empty parts vanish: {"",
// "a"} joined with "|" gives "a".
std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string joined;
    for (const std::string& part : parts) {
        joined += (joined.empty() ? "" : separator) + part;
    }
    return joined;
}

// Turns the catalogue into rows, table by table. It holds the catalogue by reference, so the
// catalogue must outlive the Writer, as the local in GenerateDatabases does.
class Writer {
  public:
    Writer(const ReferenceCatalogue& catalogue, const store::DecoderKey& key)
        : catalogue_(catalogue), key_(key) {}

    // Picks the rows by table name; a table with no branch here gets no rows at all.
    void Rows(const TableSchema& table, const RowSink& insert) {
        const std::string& name = table.name;
        if (name == "meta") {
            Meta(table.database, insert);
        } else if (name == "d_disease") {
            Diseases(insert);
        } else if (name == "d_disease_category") {
            for (const Department& department : Departments()) {
                insert({{"id", std::to_string(department.id)}, {"name", department.name}});
            }
        } else if (name == "d_disease_category_relation") {
            // Relation ids run from 1 across all diseases, one row for each of a disease's
            // departments, so they never match the disease ids.
            int id = 0;
            for (const DiseaseEntry& disease : catalogue_.diseases()) {
                for (int department : disease.departments) {
                    insert({{"id", std::to_string(++id)},
                            {"disease_id", std::to_string(disease.id)},
                            {"disease_category_id", std::to_string(department)}});
                }
            }
        } else if (name == "d_disease_medicine_relation") {
            MedicineRelations(insert);
        } else if (name == "d_disease_zh") {
            Synonyms(insert);
        } else if (name == "clinic") {
            for (const SymptomEntry& symptom : catalogue_.symptoms()) {
                insert({{"id", std::to_string(symptom.id)},
                        {"buwei", std::to_string(symptom.region)},
                        {"zhengzhuang", symptom.name.text}});
            }
        } else if (name == "q_medicine") {
            Drugs(insert);
        } else if (name == "q_manual") {
            Inserts(insert);
        } else if (name == "q_ccmi") {
            Faqs(insert);
        } else if (name == "q_compatibility") {
            Pairs(insert);
        } else if (name == "q_compatibility_desc") {
            Warnings(insert);
        } else if (name == "n_news") {
            Articles(insert);
        }
    }

  private:
    // A fresh stream for one row. The same purpose and index always give the same draws, so the
    // order of the draws inside a method fixes every value in its row: adding or moving a draw
    // changes all the values after it.
    RandomSource Stream(std::string_view purpose, int index) const {
        return RandomSource(catalogue_.seed(), purpose, static_cast<std::uint64_t>(index));
    }
    // Multiplies a sample row count by the scale: at scale 100 the FAQ table gets 21 * 100 = 2100
    // rows.
    int Scaled(int sampleRows) const { return sampleRows * catalogue_.scale(); }

    const DrugEntry& AnyDrug(RandomSource& random) const { return random.Pick(catalogue_.drugs()); }
    const DiseaseEntry& AnyDisease(RandomSource& random) const {
        return random.Pick(catalogue_.diseases());
    }
    // Picks each name independently, so the list can repeat a drug.
    std::vector<std::string> SomeDrugs(RandomSource& random, int count) const {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back(AnyDrug(random).pureName.text);
        }
        return names;
    }

    // The database name picks which password is stored; any name other than ktrx02 and ktrx03
    // (here ktrx04) counts as Info and gets no decoder_key row.
    void Meta(const std::string& database, const RowSink& insert) const {
        const store::Database which = database == "ktrx02"   ? store::Database::Disease
                                      : database == "ktrx03" ? store::Database::Drug
                                                             : store::Database::Info;
        insert({{"name", "password"}, {"value", std::string(store::DatabasePassword(which))}});
        if (which != store::Database::Info) {
            insert({{"name", "decoder_key"}, {"value", store::DecoderKeyToHex(key_)}});
        }
        insert({{"name", "data_version"},
                {"value", "生成数据（性能测试用，非真实临床资料）规模 " +
                              std::to_string(catalogue_.scale()) + " 倍，种子 " +
                              std::to_string(catalogue_.seed())}});
        // Generated texts look clinical: the program marks them as it marks the sample.
        insert({{"name", "data_kind"}, {"value", "generated"}});
    }

    // One row per catalogue disease, keyed by disease id. The four drug names drawn first go only
    // into the texts' subject.
    void Diseases(const RowSink& insert) const {
        for (const DiseaseEntry& disease : catalogue_.diseases()) {
            RandomSource random = Stream("d_disease", disease.id);
            const TextSubject subject{disease.name.text, disease.symptoms, SomeDrugs(random, 4)};
            SourceRecord record = {
                {"id", std::to_string(disease.id)},
                {"name", disease.name.text},
                {"py", disease.name.Initials()},
                {"overview", SectionText(random, "overview", random.Between(200, 450), subject)},
                {"keyword", Join(disease.symptoms, " ") + " " + disease.core.text},
            };
            // About one disease in ten is left without an English name, so that column is
            // sometimes absent.
            if (random.Percent(90)) {
                record["english_name"] = disease.name.english;
            }
            if (random.Percent(40)) {
                // front() is read here and in several methods below, so each disease's symptom
                // list must not be empty.
                record["alias"] = disease.core.text + "；" + disease.symptoms.front() + "症";
            }
            // Diseases get 10000 to 20000 encoded bytes, shared out over the 13 weighted sections.
            FillSections(random, record, kDiseaseSections,
                         static_cast<size_t>(random.Between(10000, 20000)), subject);
            insert(record);
        }
    }

    // About 3% of diseases get no relation row. Ids count only the rows written, so after the
    // first skipped disease the id and disease_id differ.
    void MedicineRelations(const RowSink& insert) const {
        int id = 0;
        for (const DiseaseEntry& disease : catalogue_.diseases()) {
            RandomSource random = Stream("d_disease_medicine_relation", disease.id);
            if (!random.Percent(97)) {
                continue;
            }
            // The terms list holds the drawn drug names, then the disease's first symptom as its
            // last entry.
            std::vector<std::string> terms = SomeDrugs(random, random.Between(3, 7));
            terms.push_back(disease.symptoms.front());
            SourceRecord record = {{"id", std::to_string(++id)},
                                   {"disease_id", std::to_string(disease.id)}};
            // A few relation rows carry no terms, as the sample's do.
            if (random.Percent(97)) {
                record["medicines"] = Join(terms, "|");
            }
            insert(record);
        }
    }

    // Below(3) gives 0 to 2 synonym rows per disease. The first is always the disease's core term;
    // a second one is a random symptom from a region drawn with Below(9). These rows carry no id
    // column.
    void Synonyms(const RowSink& insert) const {
        for (const DiseaseEntry& disease : catalogue_.diseases()) {
            RandomSource random = Stream("d_disease_zh", disease.id);
            const int synonyms = random.Below(3);  // 0, 1 or 2: about one a disease
            for (int i = 0; i < synonyms; ++i) {
                const Term& synonym =
                    i == 0 ? disease.core : random.Pick(RegionSymptoms(random.Below(9)));
                insert({{"name", disease.name.text},
                        {"py", synonym.Initials()},
                        {"keyword1", synonym.text + " " + disease.symptoms.back()}});
            }
        }
    }

    // The keywords are Between(2, 5) disease names, then the first symptom of one more disease,
    // `treats`, which also gives the symptoms for the overview text.
    void Drugs(const RowSink& insert) const {
        for (const DrugEntry& drug : catalogue_.drugs()) {
            RandomSource random = Stream("q_medicine", drug.id);
            std::vector<std::string> keywords;
            for (int i = random.Between(2, 5); i > 0; --i) {
                keywords.push_back(AnyDisease(random).name.text);
            }
            const DiseaseEntry& treats = AnyDisease(random);
            keywords.push_back(treats.symptoms.front());
            // For this form the form word comes before the drug name, so the pinyin name is built
            // with the form first.
            const bool injectionPowder = drug.form.text == "注射用";
            SourceRecord record = {
                {"id", std::to_string(drug.id)},
                {"generic_name", drug.name.text},
                {"name", drug.name.text},
                {"pure_name", drug.pureName.text},
                {"english_name", drug.pureName.Spelled() + " " + drug.form.english},
                {"pinyin_name", injectionPowder
                                    ? drug.form.Spelled() + " " + drug.pureName.Spelled()
                                    : drug.pureName.Spelled() + " " + drug.form.Spelled()},
                {"pinyin_short_name", drug.name.UpperInitials()},
                {"medicine_type", drug.herbal ? "1" : "0"},
                {"insurance_type", std::to_string(random.Below(3))},
                {"otc_type", std::to_string(random.Below(3))},
                {"basic_medicine", random.Percent(30) ? "1" : "0"},
                {"sportsman_forbidden", random.Percent(5) ? "1" : "0"},
                {"overview", SectionText(random, "drug_overview", random.Between(150, 400),
                                         {drug.pureName.text, treats.symptoms, {}})},
                {"disease_keywords", Join(keywords, "|")},
            };
            // Brand columns are set only when the drug has a brand. manual_id is set only when the
            // drug has an insert, and it matches the q_manual id that Inserts writes.
            if (!drug.brand.empty()) {
                record["brand_name"] = drug.brand.text;
                record["brand_pinyin_short_name"] = drug.brand.UpperInitials();
            }
            if (drug.manualId != 0) {
                record["manual_id"] = std::to_string(drug.manualId);
            }
            insert(record);
        }
    }

    // One row per drug with a non-zero manualId. Both the id and the stream key are the manualId,
    // not the drug id. The formula, weight, specification (a multiple of 5 mg) and package count
    // (a multiple of 6) are random values in the shape of the real columns.
    void Inserts(const RowSink& insert) const {
        for (const DrugEntry& drug : catalogue_.drugs()) {
            if (drug.manualId == 0) {
                continue;
            }
            RandomSource random = Stream("q_manual", drug.manualId);
            const DiseaseEntry& treats = AnyDisease(random);
            const TextSubject subject{drug.pureName.text, treats.symptoms, SomeDrugs(random, 3)};
            SourceRecord record = {
                {"id", std::to_string(drug.manualId)},
                {"medicine_name", drug.name.text},
                {"formula", "C" + std::to_string(random.Between(8, 30)) + "H" +
                                std::to_string(random.Between(8, 40)) + "N" +
                                std::to_string(random.Between(1, 6)) + "O" +
                                std::to_string(random.Between(1, 9))},
                {"molecular_weight", std::to_string(random.Between(150, 900)) + "." +
                                         std::to_string(random.Between(10, 99))},
                {"action_type", drug.form.text + "剂"},
                {"specification", std::to_string(random.Between(1, 50) * 5) + "mg"},
                {"package",
                 "铝塑泡罩包装，每盒" + std::to_string(random.Between(1, 4) * 6) + "片。"},
                {"gravida_use", SectionText(random, "gravida_use", 120, subject)},
                {"children_use", SectionText(random, "children_use", 120, subject)},
                {"old_use", SectionText(random, "old_use", 120, subject)},
                {"interaction", SectionText(random, "interaction", 300, subject)},
            };
            // Inserts get 10000 to 30000 encoded bytes, more than diseases, shared out over 15
            // sections.
            FillSections(random, record, kInsertSections,
                         static_cast<size_t>(random.Between(10000, 30000)), subject);
            insert(record);
        }
    }

    // The row count depends only on the scale, not on the catalogue. About 30% of the rows name
    // the drug without its dosage form.
    void Faqs(const RowSink& insert) const {
        for (int id = 1; id <= Scaled(kSampleFaqs); ++id) {
            RandomSource random = Stream("q_ccmi", id);
            const DrugEntry& drug = AnyDrug(random);
            const std::string& name = random.Percent(30) ? drug.pureName.text : drug.name.text;
            const TextSubject subject{name, AnyDisease(random).symptoms, SomeDrugs(random, 2)};
            insert({{"id", std::to_string(id)},
                    {"medicine_name", name},
                    {"content", SectionText(random, "faq", random.Between(300, 900), subject)}});
        }
    }

    // The two drugs are drawn independently. error_id has the same upper bound that Warnings loops
    // to, so it refers to a q_compatibility_desc row.
    void Pairs(const RowSink& insert) const {
        for (int id = 1; id <= Scaled(kSamplePairs); ++id) {
            RandomSource random = Stream("q_compatibility", id);
            insert({{"id", std::to_string(id)},
                    {"m1", AnyDrug(random).pureName.text},
                    {"m2", AnyDrug(random).pureName.text},
                    {"error_id", std::to_string(random.Between(1, Scaled(kSampleWarnings)))}});
        }
    }

    // The error_id is the loop counter, so the ids run 1 to Scaled(kSampleWarnings) without gaps.
    void Warnings(const RowSink& insert) const {
        for (int id = 1; id <= Scaled(kSampleWarnings); ++id) {
            RandomSource random = Stream("q_compatibility_desc", id);
            const TextSubject subject{AnyDrug(random).pureName.text, {}, {}};
            insert({{"error_id", std::to_string(id)},
                    {"error_title", random.Pick(WarningTitles())},
                    {"error_content",
                     SectionText(random, "warning", random.Between(150, 450), subject)}});
        }
    }

    // The titles must be unique across the whole table. The set spans all ids, so whether a row
    // has to redraw depends on the rows before it, unlike the other tables.
    void Articles(const RowSink& insert) const {
        std::set<std::string> titles;
        for (int id = 1; id <= Scaled(kSampleArticles); ++id) {
            RandomSource random = Stream("n_news", id);
            const DiseaseEntry* disease = nullptr;
            const DrugEntry* drug = nullptr;
            std::string title;
            // A redraw picks the disease, drug and template again from the same stream, so the
            // disease and drug used after the loop are those of the accepted title.
            do {
                disease = &AnyDisease(random);
                drug = &AnyDrug(random);
                // Five title templates; the default branch covers a roll of 4.
                switch (random.Below(5)) {
                    case 0:
                        title = disease->name.text + "的合理用药";
                        break;
                    case 1:
                        title = "如何正确使用" + drug->pureName.text;
                        break;
                    case 2:
                        title = drug->pureName.text + "的常见不良反应及应对";
                        break;
                    case 3:
                        title =
                            random.Pick(PopulationGroups()) + "使用" + drug->pureName.text + "须知";
                        break;
                    default:
                        title = disease->name.text + "患者的饮食与用药";
                        break;
                }
            } while (!titles.insert(title).second);
            // The subject names one drug, but news_correlation draws a further drug after the
            // content, so it lists three names.
            const TextSubject subject{disease->name.text, disease->symptoms, {drug->pureName.text}};
            insert({{"id", std::to_string(id)},
                    {"news_title", title},
                    {"news_content",
                     SectionText(random, "article", random.Between(1500, 4000), subject)},
                    {"news_correlation", disease->name.text + "|" + drug->pureName.text + "|" +
                                             AnyDrug(random).pureName.text},
                    {"news_key", Join(disease->symptoms, " ") + " " + drug->pureName.text}});
        }
    }

    const ReferenceCatalogue& catalogue_;
    store::DecoderKey key_;
};

}  // namespace

// The key bytes come from a stream of their own, so they do not shift when row drawing changes.
// The same key goes into all three files and into the Writer for the meta rows.
std::map<std::string, int> GenerateDatabases(int scale, std::uint64_t seed,
                                             const std::string& outputFolder,
                                             const sampledb::WriteOptions& options) {
    const ReferenceCatalogue catalogue(scale, seed);
    store::DecoderKey key{};
    RandomSource keyBytes(seed, "decoder_key");
    for (std::uint8_t& byte : key) {
        byte = static_cast<std::uint8_t>(keyBytes.Below(256));
    }
    Writer writer(catalogue, key);
    // WriteDatabase fills counts for each file in turn, so the returned map covers the tables of
    // all three databases.
    std::map<std::string, int> counts;
    // create_directories also succeeds when the folder already exists.
    fs::create_directories(outputFolder);
    for (const char* database : {"ktrx02", "ktrx03", "ktrx04"}) {
        sampledb::WriteDatabase(
            (fs::path(outputFolder) / (std::string(database) + ".dat")).string(), database, key,
            [&writer](const TableSchema& table, const RowSink& insert) {
                writer.Rows(table, insert);
            },
            options, counts);
    }
    // The index is built only after all three .dat files are written, and it is given the folder
    // that holds them.
    if (options.fullText) {
        store::WriteFullTextIndex(outputFolder,
                                  (fs::path(outputFolder) / store::kFullTextFile).string());
    }
    return counts;
}

}  // namespace zemorix::gendb
