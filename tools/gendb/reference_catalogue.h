#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gendb/term.h"

namespace zemorix::gendb {

struct DiseaseEntry {
    int id;
    Term name;
    Term core;                     // the site and kind without prefix: 支气管炎
    std::vector<int> departments;  // 1 to 3 department ids
    std::vector<std::string> symptoms;
};

struct SymptomEntry {
    int id;
    int region;  // clinic.buwei
    Term name;
};

struct DrugEntry {
    int id;
    Term name;      // the full name with its dosage form: 阿莫西林胶囊
    Term pureName;  // without the form: 阿莫西林
    Term form;      // 胶囊
    Term brand;     // empty for drugs without a brand name
    bool herbal;    // a Chinese patent medicine (medicine_type 1)
    int manualId;   // 0 for drugs without a package insert
};

// The names of everything a generated reference holds, made once from the seed: diseases,
// symptoms and drugs with their pinyin. The rows and their long texts are made from these as
// the tables are written.
class ReferenceCatalogue {
  public:
    // scale: how many times the sample's numbers of rows (99 diseases, 89 symptoms, 227 drugs …).
    ReferenceCatalogue(int scale, std::uint64_t seed);

    int scale() const { return scale_; }
    std::uint64_t seed() const { return seed_; }
    const std::vector<DiseaseEntry>& diseases() const { return diseases_; }
    const std::vector<SymptomEntry>& symptoms() const { return symptoms_; }
    const std::vector<DrugEntry>& drugs() const { return drugs_; }

  private:
    void MakeDiseases();
    void MakeSymptoms();
    void MakeDrugs();

    int scale_;
    std::uint64_t seed_;
    std::vector<DiseaseEntry> diseases_;
    std::vector<SymptomEntry> symptoms_;
    std::vector<DrugEntry> drugs_;
};

// The sample's row counts, which the scale multiplies.
inline constexpr int kSampleDiseases = 99;
inline constexpr int kSampleSymptoms = 89;
inline constexpr int kSampleDrugs = 227;
inline constexpr int kSampleFaqs = 21;
inline constexpr int kSamplePairs = 68;
inline constexpr int kSampleWarnings = 47;
inline constexpr int kSampleArticles = 28;

}  // namespace zemorix::gendb
