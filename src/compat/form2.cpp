#include "compat/form2.h"

#include "forms/key_codes.h"
#include "shell/html_fragments.h"
#include "shell/palette.h"
#include "shell/shared_texts.h"
#include "store/gram_candidates.h"
#include "store/sql_quote.h"

namespace zemorix::compat {
namespace {

using store::SqlValue;

constexpr const char* kCaption = "药物配伍禁忌查询";
constexpr const char* kNothingFound = "非常抱歉！本地数据库暂无此信息！请关注更新！";

}  // namespace

Form2::Form2(forms::Desktop& desktop, shell::SharedStore& store)
    : SecondaryWindow("Form2", desktop, store, kCaption, kCaption, "(*请输入药品的主要成分即可)") {
    // Enter in either entry searches, as the button does.
    for (forms::TextBox* entry : {&Text2, &Text3}) {
        entry->KeyDown = [this](int& keyCode) {
            if (keyCode == forms::kKeyEnter) {
                Search();
            }
        };
    }
    Design();
}

void Form2::Design() {
    SecondaryWindow::Design();
    Label3[0].Move(240, 960, 1080, 255);
    Label3[0].SetCaption("药品一：");
    Label3[1].Move(4680, 960, 1080, 255);
    Label3[1].SetCaption("药品二：");
    for (forms::Label& label : Label3) {
        label.SetFontSize(10.5);
    }
    for (forms::TextBox* entry : {&Text2, &Text3}) {
        entry->SetFontSize(12);
        entry->SetText("");
    }
    Text2.Move(240, 1320, 4215, 375);
    Text3.Move(4680, 1320, 4215, 375);
    Picture3.Move(9120, 1320, 735, 375);
    PlacePage(1920);
    // The way to the check of a whole prescription, in the bottom panel's free right end.
    Label4.Move(Picture2.Width() - 2640, 60, 2400, 255);
    Label4.SetFontSize(10.5);
    Label4.SetCaption("多药处方检查（Ctrl+R）");
    Label4.SetForeColor(shell::kLinkColor);
    Label4.SetPointer(forms::MousePointer::Link);
}

void Form2::Search() {
    // The names as they are spliced; whether a name was entered is read from the text as typed.
    const std::string one = SqlValue(WithoutBlanks(Text2.Text()));
    const std::string two = SqlValue(WithoutBlanks(Text3.Text()));
    std::string page;

    if (!Text2.Text().empty() || !Text3.Text().empty()) {
        AppendPairs(one, two, page);
    }
    if (Text2.Text().empty() && Text3.Text().empty()) {
        page = shell::kNoDrugName;
    }
    if (!Text2.Text().empty()) {
        const std::string has = "medicine_name like'%" + one + "%'";
        AppendInteractions("select * from q_manual where " + has, has, WithoutBlanks(Text2.Text()),
                           page);
    }
    if (!Text3.Text().empty()) {
        // The inserts that drug one has listed already are left out; with no drug one there
        // is nothing to leave out, and drug two's own texts are shown.
        const std::string has = "medicine_name like'%" + two + "%'";
        const std::string lacks = "medicine_name not like'%" + one + "%'";
        AppendInteractions(
            Text2.Text().empty()
                ? "select * from q_manual where " + has
                : "select * from (select * from q_manual where " + lacks + ") where " + has,
            Text2.Text().empty() ? has : lacks + " and " + has, WithoutBlanks(Text3.Text()), page);
    }
    if (page.empty()) {
        page = kNothingFound;
    }
    ShowHtmlPage(page);
}

void Form2::AppendPairs(const std::string& one, const std::string& two, std::string& page) {
    store::Recordset& rs = Store().Query().Run(
        Store().Databases().DrugConnection,
        std::string("select * from (select q_compatibility.id,q_compatibility.m1,"
                    "q_compatibility.m2,q_compatibility_desc.error_title,"
                    "q_compatibility_desc.error_content from") +
            " q_compatibility, q_compatibility_desc where q_compatibility.error_id = "
            "q_compatibility_desc.error_id) " +
            "where m1 like'%" + one + "%' and m2 like '%" + two + "%'or m1 like'%" + two +
            "%' and m2 like '%" + one + "%'");
    while (!rs.EndOfSet()) {
        if (rs.IsPresent("error_content")) {
            page +=
                shell::CompatibilitySection(shell::QuotedName(rs.Field("m1")) + "与" +
                                                shell::QuotedName(rs.Field("m2")) + "的相互作用",
                                            rs.Field("error_content"));
        }
        rs.MoveNext();
    }
    rs.Close();
}

void Form2::AppendInteractions(const std::string& sql, const std::string& condition,
                               const std::string& typed, std::string& page) {
    // The names are found by contains-scans of the long insert rows; where the character pairs
    // match the rows, they name the candidates first: the same rows, in the same order.
    const store::DatabaseConnection& drugs = Store().Databases().DrugConnection;
    const std::string form =
        drugs.SearchGramsCurrent()
            ? store::InTableOrderPrefiltered("q_manual", condition, {"medicine_name"}, typed)
            : std::string();
    store::Recordset& rs =
        form.empty() ? Store().Query().Run(drugs, sql) : Store().Query().Run(drugs, sql, form);
    while (!rs.EndOfSet()) {
        if (rs.IsPresent("interaction")) {
            page += shell::CompatibilitySection(
                shell::QuotedName(rs.Field("medicine_name")) + "的相互作用",
                rs.Field("interaction"));
        }
        rs.MoveNext();
    }
    rs.Close();
}

}  // namespace zemorix::compat
