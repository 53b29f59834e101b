/*
 * Runs the special-population search. Search takes the typed name and the chosen population and
 * queries the drug database for names that contain the text. For each row that passes the
 * IsPresent test on the population's column, it writes a heading with the name and brand name,
 * then that guidance. Load resets the window and selects the first population.
 */
#include "special/form3.h"

#include "forms/key_codes.h"
#include "shell/html_fragments.h"
#include "shell/shared_texts.h"
#include "store/joined_copy.h"
#include "store/sql_quote.h"

namespace zemorix::special {
namespace {

constexpr const char* kNothingFound =
    "非常抱歉！本地数据库暂无此信息！请关注更新！或提交到搜索框进行详细查询！";

// A population: the choice that selects it, the package-insert column that answers it, and
// what stands between a heading without brand name and the text.
struct Population {
    // Matched exactly against Combo1's text.
    const char* choice;
    const char* column;
    // Used after a heading only when the row has no brand name.
    const char* separator;
};

// In the order they are taken; the drop-down lists them in another.
constexpr Population kPopulations[] = {
    {"儿童用药", "children_use", "\r\n"},
    {"老人用药", "old_use", "<P>"},
    {"孕妇用药", "gravida_use", "<P>"},
};

}  // namespace

Form3::Form3(forms::Desktop& desktop, shell::SharedStore& store)
    : SecondaryWindow("Form3", desktop, store, "儿童、孕妇、老人用药禁忌查询",
                      "儿童、孕妇、老人用药禁忌", "(*支持输入药品部分或全名即可)") {
    // Enter in the entry searches, as the button does.
    Text1.KeyDown = [this](int& keyCode) {
        if (keyCode == forms::kKeyEnter) {
            Search();
        }
    };
    Design();
}

void Form3::Design() {
    SecondaryWindow::Design();
    Label3.Move(240, 1020, 1080, 255);
    Label3.SetFontSize(10.5);
    Label3.SetCaption("药品名：");
    Text1.Move(1320, 960, 4335, 375);
    Text1.SetFontSize(12);
    Text1.SetText("");
    Combo1.Move(5760, 960, 3255, 360);
    Combo1.SetFontSize(12);
    Combo1.Clear();
    // These are listed in a different order from kPopulations; Search matches by text, so this
    // order decides only the row numbers.
    for (const char* choice : {"儿童用药", "孕妇用药", "老人用药"}) {
        Combo1.AddItem(choice);
    }
    Combo1.SetText("");
    Picture3.Move(9120, 960, 735, 375);
    PlacePage(1560);
}

void Form3::Load() {
    SecondaryWindow::Load();
    // Design emptied the combo's text, so a fresh window starts on the first row.
    Combo1.SetListIndex(0);
}

void Form3::Search() {
    const std::string name = store::SqlValue(WithoutBlanks(Text1.Text()));
    const std::string choice = Combo1.Text();
    std::string page;
    for (const Population& population : kPopulations) {
        // With nothing typed, no query runs: the page becomes the prompt on each pass, and the
        // loop ends with it.
        if (Text1.Text().empty()) {
            page = shell::kNoDrugName;
            continue;
        }
        // Only the entry whose choice equals the combo's text runs; a text that matches none
        // leaves the page empty.
        if (choice != population.choice) {
            continue;
        }
        const store::DatabaseConnection& drugs = Store().Databases().DrugConnection;
        const std::string text =
            std::string(
                "select * from (select q_medicine.name,q_medicine.brand_name,"
                "q_manual.gravida_use,q_manual.old_use,q_manual.children_use from "
                "q_medicine,q_manual where q_medicine.manual_id=q_manual.id)") +
            "where name like'%" + name + "%'";
        store::Recordset& rs =
            Store().Query().Run(drugs, text, store::JoinedFromCopies(drugs, text));
        if (rs.RecordCount() != 0) {
            while (!rs.EndOfSet()) {
                if (rs.IsPresent(population.column)) {
                    // A heading with a brand name is followed by a paragraph break, one without by
                    // the population's separator.
                    const bool branded = rs.IsPresent("brand_name");
                    page += std::string(shell::SectionHeadingOpen) + rs.Field("name");
                    if (branded) {
                        page += "(" + rs.Field("brand_name") + ")";
                    }
                    page += std::string(shell::SectionHeadingClose);
                    page += branded ? std::string(shell::ParagraphBreak) : population.separator;
                    page += rs.Field(population.column) + std::string(shell::ParagraphBreak);
                }
                rs.MoveNext();
            }
        }
        // This also covers rows that were found but where none passed the IsPresent test for the
        // population's column.
        if (page.empty()) {
            page = kNothingFound;
        }
        rs.Close();
    }
    ShowHtmlPage(page);
}

}  // namespace zemorix::special
