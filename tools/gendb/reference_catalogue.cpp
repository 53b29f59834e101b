/*
 * Builds the generated reference's diseases, symptoms and drugs in memory from the word lists,
 * each kind scale times its sample count. The constructor runs MakeDiseases, MakeSymptoms and
 * MakeDrugs. Each draws from its own RandomSource stream keyed by the seed and a purpose string
 * (and, for symptoms, the region), so draws in one never shift another. Names are kept distinct
 * through DistinctNames and a set of names taken, and ids count from 1 in the order entries are
 * pushed.
 */
#include "gendb/reference_catalogue.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "gendb/random_source.h"
#include "gendb/vocabulary.h"

namespace zemorix::gendb {
namespace {

const Term& PickWeighted(RandomSource& random, const std::vector<Term>& terms) {
    int total = 0;
    for (const Term& term : terms) {
        total += term.weight;
    }
    // at lies in [0, total) and is walked down by each weight. With weights 3 and 1, at 0–2 picks
    // the first term and 3 picks the second; a term of weight 0 is never picked.
    int at = random.Below(total);
    for (const Term& term : terms) {
        if (at < term.weight) {
            return term;
        }
        at -= term.weight;
    }
    return terms.back();
}

// Calls `make` until `count` distinct names came out; a name already taken is made again.
template <typename Make>
std::vector<Term> DistinctNames(int count, std::set<std::string>& taken, Make make) {
    std::vector<Term> names;
    long attempts = 0;
    while (static_cast<int>(names.size()) < count) {
        // Gives up after 200 attempts per name plus 10000 (10200 for one name) rather than looping
        // for ever once the lists run out of combinations.
        if (++attempts > 200L * count + 10000) {
            throw std::runtime_error("the word lists cannot give " + std::to_string(count) +
                                     " distinct names; choose a smaller scale");
        }
        Term name = make();
        // Only a name newly inserted into taken is kept, so taken also carries names from one call
        // to the next.
        if (taken.insert(name.text).second) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

// How many of the diseases each department files first (康复医学科 only ever as a further one).
constexpr int kDepartmentWeights[] = {10, 9, 11, 6, 9, 5, 4, 6, 5, 8, 7, 5, 6, 8, 5, 5, 3, 3, 0};

// Diseases whose names hold Latin letters or digits, as real references have a few.
const std::vector<std::pair<Term, int>>& SpecialDiseases() {
    static const std::vector<std::pair<Term, int>> diseases = {
        {{"IgA肾病", "i g a shen bing", "IgA nephropathy"}, 6},
        {{"2型糖尿病", "2 xing tang niao bing", "Type 2 diabetes mellitus"}, 4},
        {{"HELLP综合征", "h e l l p zong he zheng", "HELLP syndrome"}, 10},
        {{"EB病毒感染", "e b bing du gan ran", "Epstein-Barr virus infection"}, 8},
        {{"ST段抬高型心肌梗死", "s t duan tai gao xing xin ji geng si", "STEMI"}, 2},
    };
    return diseases;
}

bool IsInfectious(const Term& prefix) {
    return prefix.text == "感染性" || prefix.text == "病毒性" || prefix.text == "细菌性" ||
           prefix.text == "结核性" || prefix.text == "化脓性";
}

}  // namespace

ReferenceCatalogue::ReferenceCatalogue(int scale, std::uint64_t seed) : scale_(scale), seed_(seed) {
    if (scale < 1) {
        throw std::invalid_argument("the scale must be at least 1");
    }
    MakeDiseases();
    MakeSymptoms();
    MakeDrugs();
}

void ReferenceCatalogue::MakeDiseases() {
    RandomSource random(seed_, "diseases");
    const int count = kSampleDiseases * scale_;
    const std::vector<Department>& departments = Departments();
    std::vector<Term> weightedDepartments;  // the department ids as weighted terms
    // kDepartmentWeights is indexed in the order of Departments(), so that list may hold at most
    // its 19 entries. Each id travels as the text of a weighted term and is read back with
    // std::stoi.
    for (size_t i = 0; i < departments.size(); ++i) {
        Term department;
        department.text = std::to_string(departments[i].id);
        department.weight = kDepartmentWeights[i];
        weightedDepartments.push_back(department);
    }

    std::set<std::string> taken;
    // The special diseases come first, with ids from 1 while the count allows, their whole name as
    // core and a single department. Entering them in taken keeps generated names from repeating
    // them.
    for (const auto& [name, department] : SpecialDiseases()) {
        if (static_cast<int>(diseases_.size()) < count && taken.insert(name.text).second) {
            diseases_.push_back(
                {static_cast<int>(diseases_.size()) + 1, name, name, {department}, {}});
        }
    }
    while (static_cast<int>(diseases_.size()) < count) {
        const int primary = std::stoi(PickWeighted(random, weightedDepartments).text);
        // Relies on department ids running 1, 2, … in the order of Departments().
        const Department& department = departments[static_cast<size_t>(primary - 1)];
        Term prefix;
        Term core;
        // Every attempt writes prefix and core. DistinctNames(1, …) stops right after the first
        // new name, so they keep the parts of the accepted one.
        std::vector<Term> made = DistinctNames(1, taken, [&] {
            prefix = random.Percent(60) ? PickWeighted(random, DiseasePrefixes()) : Term();
            Term name = prefix;
            // Department 17 never gets a qualifier and draws its kind from DisorderKinds instead
            // of DiseaseKinds.
            if (primary != 17 && random.Percent(15)) {
                name = name + random.Pick(DiseaseQualifiers());
            }
            core = random.Pick(department.sites) +
                   PickWeighted(random, primary == 17 ? DisorderKinds() : DiseaseKinds());
            return name + core;
        });
        std::vector<int> filed = {primary};
        // file adds a department at most once and stops at three, primary first, so a later rule
        // adds nothing once three are filed.
        auto file = [&filed](int id) {
            if (filed.size() < 3 && std::find(filed.begin(), filed.end(), id) == filed.end()) {
                filed.push_back(id);
            }
        };
        if (prefix.text == "小儿" || prefix.text == "新生儿") {
            file(9);
        }
        if (IsInfectious(prefix)) {
            file(8);
        }
        if ((primary == 5 || primary == 14) && random.Percent(30)) {
            file(19);
        }
        if (random.Percent(20)) {
            file(random.Between(1, 18));
        }
        diseases_.push_back(
            {static_cast<int>(diseases_.size()) + 1, made.front(), core, filed, {}});
    }
    // Symptoms are drawn only after all diseases exist, 2–5 per disease from a region below 9. The
    // same symptom can be drawn twice for one disease.
    for (DiseaseEntry& disease : diseases_) {
        const int symptoms = random.Between(2, 5);
        for (int i = 0; i < symptoms; ++i) {
            disease.symptoms.push_back(random.Pick(RegionSymptoms(random.Below(9))).text);
        }
    }
}

void ReferenceCatalogue::MakeSymptoms() {
    const int count = kSampleSymptoms * scale_;
    const int regions = static_cast<int>(BodyRegions().size());
    for (int region = 0; region < regions; ++region) {
        RandomSource random(seed_, "symptoms", static_cast<std::uint64_t>(region));
        // Splits count evenly over the regions, and the first count % regions regions get one
        // extra. For example, 50 over 9 regions gives 6 to regions 0–4 and 5 to the rest.
        const int need = count / regions + (region < count % regions ? 1 : 0);
        const std::vector<Term>& bases = RegionSymptoms(region);
        std::set<std::string> taken;
        std::vector<Term> names;
        // The plain symptoms first, then qualified ones ("夜间咳嗽").
        for (const Term& base : bases) {
            // A region's plain symptoms fill its share first. Qualified names make up what is
            // left, kept distinct within the region's own taken set.
            if (static_cast<int>(names.size()) < need && taken.insert(base.text).second) {
                names.push_back(base);
            }
        }
        const int more = need - static_cast<int>(names.size());
        if (more > 0) {
            std::vector<Term> qualified = DistinctNames(more, taken, [&] {
                Term name = random.Pick(SymptomQualifiers());
                if (random.Percent(25)) {
                    name = name + random.Pick(SymptomQualifiers());
                }
                return name + random.Pick(bases);
            });
            names.insert(names.end(), qualified.begin(), qualified.end());
        }
        for (Term& name : names) {
            symptoms_.push_back({static_cast<int>(symptoms_.size()) + 1, region, std::move(name)});
        }
    }
}

void ReferenceCatalogue::MakeDrugs() {
    RandomSource random(seed_, "drugs");
    const int count = kSampleDrugs * scale_;
    const Term injectionPowder("注射用", "zhu she yong", "for Injection");
    std::set<std::string> pureNames;
    std::set<std::string> names;
    auto makeCore = [&] {
        // 12% of cores are a family prefix and a stem (头孢 adds a second stem). The rest are one or
        // two stems and a weighted family.
        if (random.Percent(12)) {
            const Term& prefix = PickWeighted(random, DrugFamilyPrefixes());
            Term core = prefix + random.Pick(DrugStems());
            return prefix.text == "头孢" ? core + random.Pick(DrugStems()) : core;
        }
        Term core = random.Pick(DrugStems());
        if (random.Percent(70)) {
            core = core + random.Pick(DrugStems());
        }
        return core + PickWeighted(random, DrugFamilies());
    };
    while (static_cast<int>(drugs_.size()) < count) {
        const bool herbal = random.Percent(15);
        // The ingredient's pure name is unique across drugs. A herbal name gets 复方 on a roll below
        // 15 and 小儿 on a roll of 15–24.
        Term pure = DistinctNames(1, pureNames, [&] {
                        if (herbal) {
                            Term name = random.Pick(HerbalNames()) + random.Pick(HerbalEffects());
                            if (random.Percent(40)) {
                                name = name + random.Pick(HerbalEffects());
                            }
                            const int roll = random.Below(100);
                            return roll < 15   ? Term("复方", "fu fang") + name
                                   : roll < 25 ? Term("小儿", "xiao er") + name
                                               : name;
                        }
                        Term core = makeCore();
                        if (random.Percent(4)) {
                            core = core + makeCore();  // a compound of two ingredients
                        }
                        if (random.Percent(15)) {
                            return PickWeighted(random, SaltPrefixes()) + core;
                        }
                        if (random.Percent(14)) {
                            return core + PickWeighted(random, SaltSuffixes());
                        }
                        return core;
                    }).front();
        // Several forms of one ingredient share the name's beginning: 阿莫西林胶囊, 阿莫西林片 …
        const int forms = std::min(random.Between(1, 4), count - static_cast<int>(drugs_.size()));
        for (int i = 0; i < forms; ++i) {
            DrugEntry drug;
            drug.id = static_cast<int>(drugs_.size()) + 1;
            drug.pureName = pure;
            drug.herbal = herbal;
            if (!herbal && random.Percent(10)) {
                drug.form = injectionPowder;
                drug.name = injectionPowder + pure;
            } else {
                drug.form = PickWeighted(random, herbal ? HerbalForms() : DosageForms());
                drug.name = pure + drug.form;
            }
            // A form drawn again is skipped, leaving fewer drugs for this ingredient, and the
            // outer loop makes up the count. Since id comes from drugs_.size(), ids stay without
            // gaps.
            if (!names.insert(drug.name.text).second) {
                continue;  // the same form again: try another
            }
            if (random.Percent(55)) {
                drug.brand = random.Pick(BrandSyllables()) + random.Pick(BrandSyllables());
                if (random.Percent(40)) {
                    drug.brand = drug.brand + random.Pick(BrandSyllables());
                }
            }
            // 0 means no package insert. Ids are given only after every drug is made, so these
            // draws come after all the drug draws on the stream.
            drug.manualId = 0;
            drugs_.push_back(std::move(drug));
        }
    }
    // About 97 in 100 drugs have a package insert, numbered from 1001 in drug order.
    int manualId = 1000;
    for (DrugEntry& drug : drugs_) {
        if (random.Percent(97)) {
            // Manual ids run 1001, 1002, … without gaps over the drugs that get one; about 3 in
            // 100 drugs keep 0.
            drug.manualId = ++manualId;
        }
    }
}

}  // namespace zemorix::gendb
