#pragma once

#include <string>
#include <vector>

#include "gendb/term.h"

namespace zemorix::gendb {

// The word lists that names are built from. Every word carries its pinyin, so the pinyin codes
// and initials of a generated name always match the name. All of it is written for the
// generator: invented combinations, not entries of any real reference.
struct Department {
    int id;
    std::string name;
    std::vector<Term> sites;  // organs and places that the department's diseases concern
};

const std::vector<Department>& Departments();   // the 19 departments, in table order
const std::vector<Term>& DiseasePrefixes();     // 急性, 慢性, 先天性 …
const std::vector<Term>& DiseaseQualifiers();   // 弥漫性, 局限性 …
const std::vector<Term>& DiseaseKinds();        // 炎, 病, 综合征 …
const std::vector<Term>& DisorderKinds();       // 障碍 … (mental health)
const std::vector<std::string>& BodyRegions();  // 全身, 头部 … (clinic.buwei 0 … 8)
const std::vector<Term>& RegionSymptoms(int region);
const std::vector<Term>& SymptomQualifiers();  // 阵发性, 夜间 …

const std::vector<Term>& DrugStems();           // syllables of generic names
const std::vector<Term>& DrugFamilies();        // 西林, 沙星, 他汀 … (name endings)
const std::vector<Term>& DrugFamilyPrefixes();  // 头孢, 格列 (name beginnings)
const std::vector<Term>& SaltPrefixes();        // 盐酸, 硫酸 …
const std::vector<Term>& SaltSuffixes();        // 钠, 钾 …
const std::vector<Term>& DosageForms();         // 片, 胶囊, 注射液 …
const std::vector<Term>& HerbalNames();         // 银翘, 板蓝根 … (Chinese patent medicines)
const std::vector<Term>& HerbalEffects();       // 解毒, 清热 …
const std::vector<Term>& HerbalForms();         // 丸, 颗粒, 合剂 …
const std::vector<Term>& BrandSyllables();      // 安, 莫, 欣 …

const std::vector<std::string>& ExaminationNames();  // 血常规, 胸部CT …
const std::vector<std::string>& PopulationGroups();  // 老年人, 孕妇 …
const std::vector<std::string>& WarningTitles();     // compatibility warning titles

}  // namespace zemorix::gendb
