#include "symptom/symptom_module.h"

#include <string>

#include "shell/form1.h"
#include "shell/view_all_captions.h"
#include "store/sql_quote.h"

namespace zemorix::symptom {
namespace {

// The layout of the module: the page below the result lists, as in the search view.
constexpr int kPageTop = 4680;

}  // namespace

void SymptomModule::Bind() {
    shell::Form1& f = form_;
    f.Label7.Click = [this] { Label7_Click(); };
    f.Combo1Branches.Register(shell::kSymptomModule, [this] { Combo1_Click(); });
    f.List6Branches.Register(shell::kSymptomModule, [this] { List6_Click(); });
}

void SymptomModule::Label7_Click() {
    shell::Form1& f = form_;
    f.EnterModule({.module = shell::kSymptomModule,
                   .choiceCaption = "选择症状部位",
                   .listCaption = "症状列表",
                   .titleAndToggle = true,
                   .resultTabs = true,
                   .pageTop = kPageTop,
                   .placeToggle = true});

    for (std::string_view region : kRegions) {
        f.Combo1.AddItem(std::string(region));
    }
    // The first region lists its symptoms, and the first of them is looked up.
    f.Combo1.SetListIndex(0);
    if (f.List6.ListCount() > 0) {
        f.List6.SetListIndex(0);
    }
}

void SymptomModule::Combo1_Click() {
    shell::Form1& f = form_;
    // An empty key runs no search; clearing it makes the next symptom search even when it is
    // the symptom searched last.
    f.Text10.SetText("");
    f.Text13.SetText(std::to_string(f.Combo1.ListIndex()));
    f.List6.Clear();
    store::Recordset& rs =
        f.Query().Run(f.Databases().DiseaseConnection, "select * from clinic where buwei = '" +
                                                           store::SqlValue(f.Text13.Text()) +
                                                           "' order by zhengzhuang");
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        f.List6.AddItem(rs.Field("zhengzhuang"));
    }
    rs.Close();
}

void SymptomModule::List6_Click() {
    shell::Form1& f = form_;
    // The keyword search with the symptom as its key; the same key again searches nothing.
    f.Text10.SetText(f.List6.Text());
    // A search leaves the page area as it found it: from the full page, back to the summary.
    if (f.Label16.Caption() == shell::kBackToSummary) {
        forms::Raise(f.Picture8.Click);
    }
}

}  // namespace zemorix::symptom
