// The package-insert tabs: the frame every tab shares (colours, the manual's record, the
// header in front), and the ready-made answers that may take the place of the FAQ tab.
#include <string>
#include <utility>
#include <vector>

#include "drug/control_text.h"
#include "drug/drug_module.h"
#include "drug/package_insert_pages.h"
#include "shell/form1.h"
#include "shell/html_fragments.h"
#include "store/gram_candidates.h"
#include "store/sql_quote.h"
#include "store/table_size.h"

namespace zemorix::drug {

void DrugModule::SetTabColours(InsertTab shown) {
    shell::Form1& f = form_;
    const auto tabs = f.InsertTabs();
    for (size_t i = 0; i < tabs.size(); ++i) {
        tabs[i].picture.SetBackColor(static_cast<InsertTab>(i) == shown ? shell::kHoverBlue
                                                                        : shell::kBannerBlue);
    }
}

std::string DrugModule::TabBody(InsertTab tab, const store::Recordset& manual) const {
    const store::FieldDecoder& decoder = form_.Databases().Decoder();
    switch (tab) {
        case InsertTab::BasicInformation:
            return BasicInformationBody(manual, decoder, imageFolderUrl_);
        case InsertTab::Indications:
            return IndicationsBody(manual, decoder);
        case InsertTab::Precautions:
            return PrecautionsBody(manual, decoder);
        case InsertTab::CommonQuestions:
            return CommonQuestionsBody(manual, decoder, form_.Text19.Text());
    }
    return {};
}

void DrugModule::ShowTab(InsertTab tab) {
    shell::Form1& f = form_;
    SetTabColours(tab);
    // The placeholder row of an empty drug list names no drug: its page says so, rather than
    // showing the header (or the answers) of the drug shown before.
    if (f.Text17.Text() == shell::NoRecordRow) {
        f.ShowHtmlPage(f.WebBrowser1, std::string(shell::NoRecordRow));
        return;
    }

    std::string body;
    if (!f.Text17.Text().empty()) {
        store::Recordset& manual = f.Query().Run(
            f.Databases().DrugConnection,
            "select * from q_manual where id like" + store::QuotedExactLike(f.Text17.Text()));
        // Whether a row came, without counting: a count would keep a copy of the long row.
        if (!manual.EndOfSet()) {
            body = TabBody(tab, manual);
        }
        manual.Close();
    } else {
        body = f.Text4.Text();
    }
    std::string page = f.HeaderText + body;
    if (tab == InsertTab::CommonQuestions) {
        ReplaceByReadyAnswers(page);
    }
    f.ShowHtmlPage(f.WebBrowser1, page);
}

void DrugModule::ReplaceByReadyAnswers(std::string& page) {
    shell::Form1& f = form_;
    const std::string pureName = TrimBlanks(f.Text18.Text());
    // The pure name is a stored name: "%" and "_" in it stand for themselves.
    const store::ExactLike pure = store::ExactLikeValue(pureName);
    // Each look-up with the name it holds: where the character pairs match the rows, they name
    // the answers that can hold it, and the engine reads only those (the same rows, in the
    // table's order, as the text gives).
    const std::string from = "select * from q_ccmi where ";
    std::vector<std::pair<std::string, std::string>> lookups;
    // Without a pure name the first two patterns would match every answer; none of the three
    // would name this drug.
    if (!pureName.empty()) {
        lookups = {
            {"medicine_name like '%" + pure.text + "%'" + pure.escapeClause, pureName},
            {"medicine_name like '" + pure.text + "%'" + pure.escapeClause, pureName},
            {"medicine_name like " + store::QuotedExactLike(pureName), pureName},
        };
    }
    lookups.emplace_back("medicine_name like " + store::QuotedExactLike(f.Text19.Text()),
                         f.Text19.Text());
    const store::DatabaseConnection& drugs = f.Databases().DrugConnection;
    // A few hundred answers are read whole sooner than their candidates are looked up.
    const bool prefilter =
        drugs.SearchGramsCurrent() && store::LargeForForms(store::LargestRowid(drugs, "q_ccmi"));
    for (const auto& [condition, name] : lookups) {
        const std::string form =
            prefilter ? store::InTableOrderPrefiltered("q_ccmi", condition, {"medicine_name"}, name)
                      : std::string();
        store::Recordset& answers = form.empty() ? f.Query().Run(drugs, from + condition)
                                                 : f.Query().Run(drugs, from + condition, form);
        if (!answers.EndOfSet()) {
            page = answers.Field("content");
        }
        answers.Close();
    }
}

}  // namespace zemorix::drug
