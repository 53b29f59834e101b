/*
 * Runs the disease module of the main window. Entering the module fills Combo1 with department
 * names from d_disease_category. Choosing a department writes its id into Text14, and that change
 * refills List6 with the department's diseases. A click on List6 composes the chosen disease's
 * full page into WebBrowser1. List2's click shows a disease's overview as a summary and puts its
 * related medicine terms into Text2. Bind must run first, or none of these handlers is attached to
 * its control.
 */
#include "disease/disease_module.h"

#include "disease/disease_page.h"
#include "shell/form1.h"
#include "shell/html_fragments.h"
#include "store/sql_quote.h"

namespace zemorix::disease {

using store::QuotedExactLike;
using store::SqlValue;

void DiseaseModule::Bind() {
    shell::Form1& f = form_;
    f.Label1.Click = [this] { Label1_Click(); };
    f.Text14.Change = [this] { Text14_Change(); };
    f.List2.Click = [this] { List2_Click(); };
    // Combo1 and List6 are shared with other modules, so their clicks reach these handlers only
    // through the branch registered under kDiseaseModule.
    f.Combo1Branches.Register(shell::kDiseaseModule, [this] { Combo1_Click(); });
    f.List6Branches.Register(shell::kDiseaseModule, [this] { List6_Click(); });
}

void DiseaseModule::Label1_Click() {
    shell::Form1& f = form_;
    f.EnterModule({.module = shell::kDiseaseModule,
                   .choiceCaption = "选择疾病科室",
                   .listCaption = "疾病列表",
                   .recordTitle = true,
                   .pageTop = 1800,
                   .placeToggle = true});

    store::Recordset& rs =
        f.Query().Run(f.Databases().DiseaseConnection, "select * from d_disease_category");
    while (!rs.EndOfSet()) {
        f.Combo1.AddItem(rs.Field("name"));
        rs.MoveNext();
    }
    rs.Close();

    // The first row is selected only when the list has rows, so an empty category table or disease
    // list leaves nothing selected.
    if (f.Combo1.ListCount() > 0) {
        f.Combo1.SetListIndex(0);
    }
    if (f.List6.ListCount() > 0) {
        f.List6.SetListIndex(0);
    }
}

void DiseaseModule::Combo1_Click() {
    shell::Form1& f = form_;
    f.Text14.SetText("");
    store::Recordset& rs = f.Query().Run(
        f.Databases().DiseaseConnection,
        "select * from d_disease_category where name='" + SqlValue(f.Combo1.Text()) + "'");
    // The drop-down holds only names read from the same table, so a row is found; should
    // the table change under us, the list is left empty rather than failing.
    const std::string id = rs.EndOfSet() ? std::string() : rs.Field(0);
    f.Text14.SetText(id);
}

void DiseaseModule::Text14_Change() {
    shell::Form1& f = form_;
    f.List6.Clear();
    store::Recordset& rs =
        f.Query().Run(f.Databases().DiseaseConnection,
                      "select name from d_disease where id in " +
                          std::string("(select disease_id from d_disease_category_relation where "
                                      "disease_category_id like ") +
                          QuotedExactLike(f.Text14.Text()) + ")order by name");
    // An empty result puts the single NoRecordRow line into List6 in place of disease names.
    if (rs.EndOfSet()) {
        f.List6.AddItem(std::string(shell::NoRecordRow));
    } else if (rs.RecordCount() != 0) {
        while (!rs.EndOfSet()) {
            f.List6.AddItem(rs.Field("name"));
            rs.MoveNext();
        }
    }
    rs.Close();
}

void DiseaseModule::List6_Click() {
    shell::Form1& f = form_;
    // The chosen name goes through Text15: both the caption and the query read it back from there.
    f.Text15.SetText(f.List6.Text());
    f.Label10.SetCaption(f.Text15.Text());
    store::Recordset& rs =
        f.Query().Run(f.Databases().DiseaseConnection,
                      "select * from d_disease where name ='" + SqlValue(f.Text15.Text()) + "'");
    // The page is made from the first row as the engine holds it: counting the rows first
    // would copy the whole row (the long texts) before the end of the set is known.
    if (rs.EndOfSet()) {
        // When no disease has that name, the page on screen is left as it was.
        return;
    }
    // BuildDiseasePage reads only the current row, so when two records share a name only the first
    // one's page is shown.
    const std::string page = BuildDiseasePage(rs, f.Databases().Decoder());
    rs.Close();
    f.ShowHtmlPage(f.WebBrowser1, page);
}

void DiseaseModule::List2_Click() {
    shell::Form1& f = form_;
    if (f.List2.ListCount() == 0) {
        return;
    }
    f.Text3.SetText(f.List2.Text());
    f.Label2.SetCaption(f.Text3.Text());
    // The no-result line is itself shown as the page, and no query is run for it.
    if (f.Label2.Caption() == shell::NoResultLine) {
        f.ShowHtmlPage(f.WebBrowser1, f.Label2.Caption());
        return;
    }

    store::Recordset& disease = f.Query().Run(
        f.Databases().DiseaseConnection, "select * from d_disease where name like " +
                                             QuotedExactLike(f.Text3.Text()) + " order by name");
    // The rows are read as they come: counting them first would keep every row, texts and all.
    while (!disease.EndOfSet()) {
        // Each row overwrites Text5 and Text4, so with several matches the last row's id and
        // overview remain; with none, both keep their earlier values.
        f.Text5.SetText(disease.Field("id"));
        f.Text4.SetText(disease.IsPresent("overview") ? disease.Field("overview")
                                                      : std::string(shell::ViewAllHint));
        disease.MoveNext();
    }
    disease.Close();

    store::Recordset& relation =
        f.Query().Run(f.Databases().DiseaseConnection,
                      "select * from d_disease_medicine_relation where disease_id like" +
                          QuotedExactLike(f.Text5.Text()));
    // Only the first relation row's third column is used; an empty result or an absent column both
    // put NoRelatedTerms into Text2.
    if (relation.EndOfSet()) {
        f.Text2.SetText(std::string(shell::NoRelatedTerms));
    } else if (relation.IsPresent(2)) {
        const std::string terms = relation.Field(2);
        f.Text2.SetText("");
        f.Text2.SetText(terms);
    } else {
        f.Text2.SetText(std::string(shell::NoRelatedTerms));
    }
    relation.Close();

    // The summary page is Text4: the overview found, or ViewAllHint when the record has none.
    f.ShowHtmlPage(f.WebBrowser1, f.Text4.Text());
}

}  // namespace zemorix::disease
