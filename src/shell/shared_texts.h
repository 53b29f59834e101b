#pragma once

// The texts that more than one window shows, each written here once.
namespace zemorix::shell {

// The prompt over the empty search entry, outside the information module.
inline constexpr const char* kSearchPrompt = "请输入疾病名、药品名、或症状搜索";
// The answer of a drug query run without a drug name (compatibility, special populations, the
// prescription check).
inline constexpr const char* kNoDrugName = "请输入你要查询的药品名！";

}  // namespace zemorix::shell
