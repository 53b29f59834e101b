#pragma once

#include <array>
#include <cstddef>

namespace zemorix::store {

// The columns of q_manual, the package inserts, in their stored order. The answers to the
// three common questions (indications, usage, adverse reactions) are read by position, from
// kManualFirstAnswer on, whatever their names; every other column is read by name.
inline constexpr std::array<const char*, 26> kManualColumns{
    "id",
    "medicine_name",
    "formula",
    "structured",
    "molecular_weight",
    "main_components",
    "action_type",
    "description",
    "pharmacological_action",
    "pharmacokinetic",
    "faq_indications",
    "faq_usage",
    "faq_adverse_reactions",
    "indications",
    "specification",
    "storage",
    "package",
    "usage_dosage",
    "adverse_reactions",
    "contraindication",
    "attentions",
    "gravida_use",
    "children_use",
    "old_use",
    "interaction",
    "overdose",
};
inline constexpr std::size_t kManualFirstAnswer = 10;
inline constexpr std::size_t kManualAnswers = 3;

}  // namespace zemorix::store
