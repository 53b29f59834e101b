// The related-drug summary: a click in the search's related-drugs list shows the drug's
// overview and loads its keywords and manual id for the related-terms panel and the full page.
#include "drug/control_text.h"
#include "drug/drug_module.h"
#include "shell/form1.h"
#include "shell/html_fragments.h"
#include "store/sql_quote.h"

namespace zemorix::drug {

void DrugModule::List3_Click() {
    shell::Form1& f = form_;
    f.Text3.SetText(RowOrEmpty(f.List4, f.List3.ListIndex()));
    f.Text8.SetText("");
    f.Label2.SetCaption(f.List3.Text());
    if (f.Label2.Caption() == shell::NoResultLine) {
        f.ShowHtmlPage(f.WebBrowser1, f.Label2.Caption());
        return;
    }

    store::Recordset& rs =
        f.Query().Run(f.Databases().DrugConnection, "select * from q_medicine where id like " +
                                                        store::QuotedExactLike(f.Text3.Text()) +
                                                        " order by name");
    while (!rs.EndOfSet()) {
        f.Text4.SetText(rs.IsPresent("overview") ? rs.Field("overview")
                                                 : std::string(shell::ViewAllHint));
        f.Text2.SetText(rs.IsPresent("disease_keywords") ? rs.Field("disease_keywords")
                                                         : std::string(shell::NoRelatedTerms));
        if (rs.IsPresent("manual_id")) {
            f.Text8.SetText(rs.Field("manual_id"));
        }
        rs.MoveNext();
    }
    rs.Close();
    f.ShowHtmlPage(f.WebBrowser1, f.Text4.Text());
}

}  // namespace zemorix::drug
