#include "disease/view_all_toggle.h"

#include "disease/disease_page.h"
#include "shell/drug_header.h"
#include "shell/form1.h"
#include "shell/html_fragments.h"
#include "shell/view_all_captions.h"
#include "store/sql_quote.h"

namespace zemorix::disease {
namespace {

// Summary layout: the toggle above the page, below the result lists; full page: the page
// area starts right under the tabs' row.
constexpr int kSummaryPageTop = 4680;
constexpr int kSummaryToggleTop = 4320;
constexpr int kSummaryTitleTop = 4340;
constexpr int kFullPageTop = 1800;
constexpr int kFullToggleTop = 1440;
constexpr int kMargin = 120;

}  // namespace

void ViewAllToggle::Bind() {
    shell::Form1& f = form_;
    f.Picture8.Click = [this] { Picture8_Click(); };
    // The caption label does exactly what the picture under it does.
    f.Label16.Click = [this] { Picture8_Click(); };
    f.ListView1.DblClick = [this] { ListView1_DblClick(); };
}

void ViewAllToggle::Picture8_Click() {
    shell::Form1& f = form_;
    f.WidenForModule();
    const std::string caption = f.Label16.Caption();
    if (caption == shell::kViewAll) {
        ShowFullPage();
    } else if (caption == shell::kBackToSummary) {
        BackToSummary();
    }
}

void ViewAllToggle::ShowFullPage() {
    shell::Form1& f = form_;
    f.WebBrowser1.SetTop(kFullPageTop);
    f.WebBrowser1.SetLeft(kMargin);
    f.WebBrowser1.SetHeight(f.ScaleHeight() - f.WebBrowser1.Top() - 475);

    f.Picture8.SetTop(kFullToggleTop);
    f.Label16.SetCaption(shell::kBackToSummary);
    f.SetResultTabsVisible(false);

    // Beside the related-terms switch when both share the row; in the symptom module at the
    // page's right edge; elsewhere where it stands.
    if (f.ModuleNumber() != shell::kSymptomModule && f.Check1.Value() != 1 &&
        f.Check1.Top() == f.Picture8.Top()) {
        f.Picture8.SetLeft(f.WebBrowser1.Width() + 30 - f.Picture8.Width() - f.Check1.Width());
    } else if (f.ModuleNumber() == shell::kSymptomModule) {
        f.Picture8.SetLeft(f.WebBrowser1.Width() + kMargin - f.Picture8.Width());
    }
    f.Picture8.SetBackColor(forms::kWhite);
    f.Label16.SetForeColor(forms::kSysButtonText);

    if (f.Option1.Value()) {
        ShowFullDisease();
    }
    if (f.Option2.Value()) {
        ShowFullDrug();
    }
    if (f.Option3.Value()) {
        // An article's summary is its whole page: only the title line moves.
        f.Label2.SetTop(kFullToggleTop);
        f.Label2.SetLeft(kMargin);
    }
}

void ViewAllToggle::ShowFullDisease() {
    shell::Form1& f = form_;
    f.Label2.SetTop(kFullToggleTop);
    f.Label2.SetLeft(kMargin);
    store::Recordset& rs =
        f.Query().Run(f.Databases().DiseaseConnection, "select * from d_disease where name ='" +
                                                           store::SqlValue(f.Text3.Text()) + "'");
    const bool found = rs.RecordCount() != 0;
    if (found) {
        f.HeaderText = BuildDiseasePage(rs, f.Databases().Decoder());
    }
    rs.Close();
    // No disease has that name (the list on screen may be another tab's, with an article's
    // title or the no-result line): the name on screen is the page, never the page of the
    // record composed before.
    f.ShowHtmlPage(f.WebBrowser1, found ? f.HeaderText : f.Label2.Caption());
}

void ViewAllToggle::ShowFullDrug() {
    shell::Form1& f = form_;
    store::Recordset& medicine =
        f.Query().Run(f.Databases().DrugConnection, "select * from q_medicine where id like" +
                                                        store::QuotedExactLike(f.Text3.Text()));
    if (medicine.RecordCount() == 0) {
        // No drug has that id (the list on screen may be another tab's): the name on screen is
        // the page, and no tabs offer the package insert of the drug shown before.
        medicine.Close();
        f.ShowHtmlPage(f.WebBrowser1, f.Label2.Caption());
        return;
    }
    f.SetInsertTabsVisible(true);
    f.Text9.SetText(medicine.Field("name"));
    shell::BuildTitledDrugHeader(f, medicine);
    medicine.Close();

    // A drug without package insert of its own takes the insert of a record with the same
    // name; the last such record wins.
    if (f.Text8.Text().empty()) {
        store::Recordset& siblings =
            f.Query().Run(f.Databases().DrugConnection, "select * from q_medicine where name like" +
                                                            store::QuotedExactLike(f.Text9.Text()));
        for (; !siblings.EndOfSet(); siblings.MoveNext()) {
            if (siblings.IsPresent("manual_id")) {
                f.Text8.SetText(siblings.Field("manual_id"));
            }
        }
        siblings.Close();
    }

    f.Text17.SetText(f.Text8.Text());
    f.Text18.SetText(f.Text6.Text());
    f.Text19.SetText(f.Text7.Text());
    forms::Raise(f.InsertTabs().front().picture.Click);
}

void ViewAllToggle::BackToSummary() {
    shell::Form1& f = form_;
    f.SetResultTabsVisible(true);
    f.Picture8.SetBackColor(forms::kWhite);
    f.Label16.SetForeColor(forms::kSysButtonText);

    f.WebBrowser1.SetTop(kSummaryPageTop);
    f.WebBrowser1.SetLeft(kMargin);
    f.Picture8.SetTop(kSummaryToggleTop);
    f.Label16.SetCaption(shell::kViewAll);
    f.WebBrowser1.SetHeight(f.ScaleHeight() - f.WebBrowser1.Top() - 475);
    f.Picture8.SetLeft(f.WebBrowser1.Width() + kMargin - f.Picture8.Width());

    // The package-insert tabs belong to the full page of a drug. They are hidden whichever
    // result tab is selected now: a symptom's search may have selected the disease tab since
    // the drug's page opened, and tabs left on screen would cover the result tabs and show the
    // earlier drug's insert.
    f.SetInsertTabsVisible(false);
    // The summary is re-run from the list's selection.
    if (f.Option1.Value()) {
        forms::Raise(f.List2.Click);
    }
    if (f.Option2.Value()) {
        forms::Raise(f.List3.Click);
    }
    f.Label2.SetTop(kSummaryTitleTop);
    f.Label2.SetLeft(kMargin);
}

void ViewAllToggle::ListView1_DblClick() {
    shell::Form1& f = form_;
    // Nothing to search without a chosen item, or for the placeholder of a record without
    // related terms.
    if (f.ListView1.ListCount() == 0 || f.ListView1.SelectedIndex() < 0 ||
        f.ListView1.SelectedText() == shell::NoRelatedTerms) {
        return;
    }
    f.Text1.SetText(f.ListView1.SelectedText());
    // The search button enters the search view, resets the toggle to the summary and searches.
    forms::Raise(f.Label11.Click);
    f.Picture8.SetVisible(true);
    f.Picture8.SetLeft(f.WebBrowser1.Width() + kMargin - f.Picture8.Width());
    f.Picture8.SetTop(kSummaryToggleTop);
}

}  // namespace zemorix::disease
