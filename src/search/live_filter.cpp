/*
 * Keeps the search entry Text1 and its suggestion list List1 in step. Each change of Text1 is
 * checked for refused characters and trimmed, then refills List1: with prefix matches from the
 * disease and drug tables, or, in the information module, with the matching articles. The
 * suggestion queries are given to the engine in the form forms_.Executed returns, while the
 * article queries run as written. The key handlers move the focus between Text1 and List1 and pass
 * Enter on to Label11's Click or List1's DblClick, both of which KeywordSearch binds.
 */
#include "search/live_filter.h"

#include "forms/key_codes.h"
#include "search/search_text.h"
#include "shell/form1.h"
#include "shell/shared_texts.h"
#include "store/query_forms.h"
#include "store/sql_quote.h"

namespace zemorix::search {

using store::SqlValue;

namespace {

constexpr const char* kArticlePrompt = "输入关键字搜索用药信息";

}  // namespace

// Each handler captures this, so the object must outlive every event these controls can still
// raise.
void LiveFilter::Bind() {
    shell::Form1& f = form_;
    f.Text1.Change = [this] { Text1_Change(); };
    f.Text1.KeyDown = [this](int& keyCode) { Text1_KeyDown(keyCode); };
    f.Text1.KeyPress = [this](int& keyAscii) { Text1_KeyPress(keyAscii); };
    f.Text1.LostFocus = [this] { Text1_LostFocus(); };
    f.Text11.GotFocus = [this] { Text11_GotFocus(); };
    f.Text12.Change = [this] { Text12_Change(); };
    f.List1.KeyDown = [this](int& keyCode) { List1_KeyDown(keyCode); };
    f.List1.KeyPress = [this](int& keyAscii) { List1_KeyPress(keyAscii); };
}

void LiveFilter::Text1_Change() {
    shell::Form1& f = form_;
    if (HasRefusedCharacter(f.Text1.Text())) {
        // Emptying the entry raises Change again, which handles the empty text.
        f.Text1.SetText("");
        return;
    }
    // Deciding on the trimmed text means an entry of spaces only counts as empty and clears the
    // list.
    const std::string text = TrimAsciiSpaces(f.Text1.Text());
    if (text.empty()) {
        f.List1.Clear();
        // In the information module an emptied entry lists every article instead of leaving the
        // list blank.
        if (f.ModuleNumber() == shell::kInformationModule) {
            FillAllArticles();
        }
    } else if (f.ModuleNumber() == shell::kInformationModule) {
        FillArticles(text);
    } else {
        FillSuggestions(text);
    }
}

// Prefix matches on the disease name and pinyin code, then on the drug name, brand name and
// their pinyin initials, each query's rows in its own order; a row found twice is listed
// twice.
void LiveFilter::FillSuggestions(const std::string& text) {
    shell::Form1& f = form_;
    f.List1.SetVisible(true);
    f.List1.Clear();
    // The text is quoted once for all six queries; these use prefix patterns ('t%'), unlike
    // FillArticles, which matches anywhere ('%t%').
    const std::string t = SqlValue(text);

    // Inside this loop, text is the SQL string and shadows the parameter; the quoted search text
    // is t.
    for (const char* column : {"name", "py"}) {
        const store::DatabaseConnection& diseases = f.Databases().DiseaseConnection;
        const std::string text = "select * from d_disease where " + std::string(column) +
                                 " like '" + t + "%' order by " + column;
        store::Recordset& rs = f.Query().Run(diseases, text, forms_.Executed(diseases, text));
        for (; !rs.EndOfSet(); rs.MoveNext()) {
            f.List1.AddItem(rs.Field("name"));
        }
        rs.Close();
    }

    // Sets what each drug row shows: "name(brand)" through DrugDisplayText, the brand alone, or
    // the brand only when it is non-empty, in which case rows without a brand are skipped.
    enum class Shows { NameWithBrand, Brand, BrandWhenPresent };
    struct DrugQuery {
        const char* column;
        Shows shows;
    };
    const store::DatabaseConnection& drugs = f.Databases().DrugConnection;
    for (const DrugQuery& query :
         {DrugQuery{"name", Shows::NameWithBrand}, DrugQuery{"brand_name", Shows::Brand},
          DrugQuery{"pinyin_short_name", Shows::NameWithBrand},
          DrugQuery{"brand_pinyin_short_name", Shows::BrandWhenPresent}}) {
        const std::string text = "select * from q_medicine where " + std::string(query.column) +
                                 " like '" + t + "%' order by name";
        store::Recordset& rs = f.Query().Run(drugs, text, forms_.Executed(drugs, text));
        for (; !rs.EndOfSet(); rs.MoveNext()) {
            // Read once per row, since all three display forms use the brand.
            const std::string brand = rs.Field("brand_name");
            switch (query.shows) {
                case Shows::NameWithBrand:
                    f.List1.AddItem(DrugDisplayText(rs.Field("name"), brand));
                    break;
                case Shows::Brand:
                    f.List1.AddItem(brand);
                    break;
                case Shows::BrandWhenPresent:
                    if (!brand.empty()) {
                        f.List1.AddItem(brand);
                    }
                    break;
            }
        }
        rs.Close();
    }
}

// Articles whose title contains the text, then those that carry it only in their related
// terms or keywords; neither query sorts.
void LiveFilter::FillArticles(const std::string& text) {
    shell::Form1& f = form_;
    f.List1.SetVisible(true);
    f.List1.Clear();
    const std::string t = SqlValue(text);
    for (const std::string& sql :
         {"select * from n_news where news_title like '%" + t + "%'",
          "select * from (select *from n_news where news_title not like  '%" + t + "%') " +
              "where news_correlation like '%" + t + "%' or news_key like '%" + t + "%'"}) {
        // Runs the composed text directly, without asking forms_ for an executed form.
        store::Recordset& rs = f.Query().Run(f.Databases().InfoConnection, sql);
        for (; !rs.EndOfSet(); rs.MoveNext()) {
            f.List1.AddItem(rs.Field("news_title"));
        }
        rs.Close();
    }
}

void LiveFilter::FillAllArticles() {
    shell::Form1& f = form_;
    // Has no order by and does not clear List1; it relies on Text1_Change having cleared the list
    // just before.
    store::Recordset& rs = f.Query().Run(f.Databases().InfoConnection, "select * from n_news ");
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        f.List1.AddItem(rs.Field("news_title"));
    }
    rs.Close();
}

void LiveFilter::Text1_KeyDown(int& keyCode) {
    shell::Form1& f = form_;
    // Moves into the list only when it is visible, the entry is not blank and there is a row to
    // select.
    if (keyCode == forms::kKeyDown && f.List1.Visible() &&
        !TrimAsciiSpaces(f.Text1.Text()).empty() && f.List1.ListCount() > 0) {
        // A drop-down closed by Esc opens again to be chosen from.
        f.List1.OpenDropDown();
        f.List1.SetListIndex(0);
        f.SetFocus(f.List1);
    } else if (keyCode == forms::kKeyEscape) {
        f.List1.CloseDropDown();
    }
}

void LiveFilter::Text1_KeyPress(int& keyAscii) {
    shell::Form1& f = form_;
    // Enter on a non-blank entry acts as a click on the search button; Enter on a blank entry does
    // nothing here.
    if (keyAscii == forms::kKeyEnter && !TrimAsciiSpaces(f.Text1.Text()).empty()) {
        forms::Raise(f.Label11.Click);
    }
}

void LiveFilter::Text1_LostFocus() {
    shell::Form1& f = form_;
    if (TrimAsciiSpaces(f.Text1.Text()).empty()) {
        // Shows the prompt again over an entry that was left empty.
        f.Text11.SetVisible(true);
    }
}

void LiveFilter::Text11_GotFocus() {
    shell::Form1& f = form_;
    // The prompt hides itself and hands the focus to Text1, so typing lands in the entry.
    f.Text11.SetVisible(false);
    f.SetFocus(f.Text1);
}

void LiveFilter::Text12_Change() {
    shell::Form1& f = form_;
    const bool articles = f.ModuleNumber() == shell::kInformationModule;
    // The prompt follows the module that is current when Text12 changes.
    f.Text11.SetText(articles ? kArticlePrompt : shell::kSearchPrompt);
    // The suggestions drop down under the entry, over nothing while there are none; the
    // information module's article list is the module's content and stays.
    f.List1.SetDropsDown(!articles);
}

void LiveFilter::List1_KeyDown(int& keyCode) {
    shell::Form1& f = form_;
    // Up on the first row goes back to the entry instead of staying at the top of the list.
    if (keyCode == forms::kKeyUp && f.List1.ListIndex() == 0) {
        f.SetFocus(f.Text1);
    } else if (keyCode == forms::kKeyEscape && f.List1.DropsDown()) {
        // Closed, the list gives back what lay under it; the entry takes the focus again.
        f.List1.CloseDropDown();
        f.SetFocus(f.Text1);
    }
}

void LiveFilter::List1_KeyPress(int& keyAscii) {
    if (keyAscii == forms::kKeyEnter) {
        // Enter in the list opens the selected row the same way a double-click does.
        forms::Raise(form_.List1.DblClick);
    }
}

}  // namespace zemorix::search
