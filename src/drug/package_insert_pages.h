#pragma once

#include <string>
#include <string_view>

#include "store/field_decoder.h"
#include "store/recordset.h"

namespace zemorix::drug {

// The marker in a package insert's text that stands for the folder of its images.
inline constexpr std::string_view kManualImageMarker = "%MANUAL_IMAGE_PATH%";

// The bodies of the four package-insert tabs, each composed from the current row of a
// `select * from q_manual` result set: one section per present field, heading first.

// "基本信息": formula to package. `imageFolder` replaces the image marker.
std::string BasicInformationBody(const store::Recordset& manual, const store::FieldDecoder& decoder,
                                 std::string_view imageFolder);
// "适应症与用法用药": indications, usage and dosage.
std::string IndicationsBody(const store::Recordset& manual, const store::FieldDecoder& decoder);
// "禁忌与注意事项": adverse reactions to overdose, two paragraph marks after each.
std::string PrecautionsBody(const store::Recordset& manual, const store::FieldDecoder& decoder);
// "常见问题": the answers at positions 10 to 12, each under a question about `drugName`.
std::string CommonQuestionsBody(const store::Recordset& manual, const store::FieldDecoder& decoder,
                                std::string_view drugName);

// The molecular structure as shown: two blanks in a row are dropped, pair by pair from the
// left, then every "?" (what the decoder leaves for a character it could not convert).
std::string CleanStructure(std::string text);
// The pharmacokinetics as shown: every image marker becomes `imageFolder`, then every "?"
// is dropped.
std::string CleanPharmacokinetics(std::string text, std::string_view imageFolder);

}  // namespace zemorix::drug
