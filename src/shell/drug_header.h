#pragma once

#include <string>

#include "store/recordset.h"

namespace zemorix::shell {
class Form1;
}

namespace zemorix::shell {

// The summary header that opens every page of a drug, composed from the current row of a
// `select * from q_medicine` result set: the generic name (read by position 1), the English
// and pinyin names, the flag line, in bold 12 pt, and the rule under it.
std::string ComposeDrugHeader(const store::Recordset& medicine);

// The header of a drug opened from the drug list: Text19 := name and Text18 := pure name
// (each cleared first), HeaderText := the header. Leaves the result set where it is.
void BuildDrugHeader(shell::Form1& form, const store::Recordset& medicine);

// The header of a related drug opened in full from the search: as BuildDrugHeader, but the
// names go to Text7 and Text6, and the caption of Label2 stands in front as a centred title.
void BuildTitledDrugHeader(shell::Form1& form, const store::Recordset& medicine);

}  // namespace zemorix::shell
