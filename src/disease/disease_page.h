#pragma once

#include <string>

#include "store/field_decoder.h"
#include "store/recordset.h"

namespace zemorix::disease {

// Composes the full page of the disease on the current row of a d_disease result set:
// the title, then the sections in page order. Reads only the current row.
std::string BuildDiseasePage(const store::Recordset& record, const store::FieldDecoder& decoder);

// A decoded section's text: decoded, then every "" replaced by " from left to right.
std::string DecodeSectionText(std::string_view stored, const store::FieldDecoder& decoder);

}  // namespace zemorix::disease
