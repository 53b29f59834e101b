#include "search/keyword_search.h"

#include "search/search_text.h"
#include "shell/form1.h"
#include "shell/html_fragments.h"
#include "shell/view_all_captions.h"
#include "store/sql_quote.h"

namespace zemorix::search {

using store::SqlValue;

namespace {

// A tab's caption after a search: the count in ASCII brackets, or "（0）" in full-width
// brackets when nothing was found.
std::string CountedCaption(const char* title, int count) {
    return count == 0 ? std::string(title) + "（0）"
                      : std::string(title) + "(" + std::to_string(count) + ")";
}

// The texts of queries as the engine is given them.
template <typename Each>
std::vector<std::string> EngineTexts(const std::vector<Each>& queries) {
    std::vector<std::string> texts;
    for (const Each& query : queries) {
        texts.push_back(query.Engine());
    }
    return texts;
}

}  // namespace

void KeywordSearch::Bind() {
    shell::Form1& f = form_;
    f.Label11.Click = [this] { Label11_Click(); };
    f.Picture3.Click = [this] { Picture3_Click(); };
    f.List1.DblClick = [this] { List1_DblClick(); };
    f.Text10.Change = [this] { Text10_Change(); };
}

void KeywordSearch::Label11_Click() {
    shell::Form1& f = form_;
    if (TrimAsciiSpaces(f.Text1.Text()).empty()) {
        f.Text11.SetVisible(true);
        return;
    }
    f.Text12.SetText(std::to_string(shell::kSearchView));
    f.List1.SetVisible(false);
    EnterSearchView();
    SearchFor(KeyBeforeBracket(f.Text1.Text()));
}

void KeywordSearch::List1_DblClick() {
    shell::Form1& f = form_;
    // The row is read before anything else: setting Text1 below refills the list.
    const int row = f.List1.ListIndex();
    const std::string entry = row >= 0 ? f.List1.List(row) : std::string();
    f.Text12.SetText(std::to_string(shell::kSearchView));
    EnterSearchView();
    f.Text10.SetText("");
    f.Text1.SetText(entry);
    f.List1.SetVisible(false);
    // The list that had the focus is gone: the entry, which shows what was opened, takes it,
    // where the user goes on typing (not the first control of the window).
    if (f.Focus() == &f.List1) {
        f.SetFocus(f.Text1);
    }
    f.Text10.SetText(KeyBeforeBracket(entry));
}

void KeywordSearch::EnterSearchView() {
    shell::Form1& f = form_;
    for (forms::Control* browsing :
         {static_cast<forms::Control*>(&f.Label8), static_cast<forms::Control*>(&f.Label9),
          static_cast<forms::Control*>(&f.List6), static_cast<forms::Control*>(&f.Combo1),
          static_cast<forms::Control*>(&f.Label10)}) {
        browsing->SetVisible(false);
    }
    f.SetInsertTabsVisible(false);

    f.Label2.SetVisible(true);
    f.Label2.SetTop(4340);
    f.SetResultTabsVisible(true);
    f.Picture8.SetVisible(true);
    f.Picture8.SetTop(4320);
    f.Label16.SetCaption(shell::kViewAll);

    for (const shell::Form1::ResultTab& tab : f.ResultTabs()) {
        tab.list.SetWidth(f.ScaleWidth() - 240);
    }
    f.WebBrowser1.SetTop(4680);
    f.WebBrowser1.SetWidth(f.ScaleWidth() - 240);
    f.WebBrowser1.SetHeight(f.ScaleHeight() - 4680 - 475);
    f.Picture8.SetLeft(f.WebBrowser1.Width() + 120 - f.Picture8.Width());

    if (f.Width() >= shell::kWideLayoutThreshold) {
        f.Check1.SetVisible(true);
        if (f.Check1.Value() == 1) {
            const int narrowed = f.ScaleWidth() - f.ListView1.Width() - 360;
            for (const shell::Form1::ResultTab& tab : f.ResultTabs()) {
                tab.list.SetWidth(narrowed);
            }
            f.WebBrowser1.SetWidth(narrowed);
            // Placed from the full width, the view-all button would lie under the panel: it
            // follows the narrowed page and stays beside the panel, in reach.
            f.Picture8.SetLeft(f.WebBrowser1.Width() + 120 - f.Picture8.Width());
        }
    } else {
        f.Check1.SetVisible(false);
    }
}

void KeywordSearch::SearchFor(const std::string& key) {
    shell::Form1& f = form_;
    f.Text10.SetText("");
    f.Text10.SetText(key);
}

void KeywordSearch::Text10_Change() {
    shell::Form1& f = form_;
    if (HasRefusedCharacter(f.Text10.Text())) {
        f.Text10.SetText("");
        return;
    }
    const std::string key = TrimAsciiSpaces(f.Text10.Text());
    if (key.empty()) {
        return;
    }
    for (forms::ListBox* list : {&f.List2, &f.List3, &f.List4, &f.List5}) {
        list->Clear();
    }
    f.List2.SetVisible(true);
    f.Option1.SetValue(true);
    f.List3.SetVisible(false);
    f.List5.SetVisible(false);

    // The drug and article lists are read from their files on threads of their own while the
    // disease lists are read from theirs (where their tables are large enough for it); each
    // list is then filled in the same order as before.
    const std::vector<DrugQuery> drugs = DrugQueries(key);
    const std::vector<Query> articles = ArticleQueries(key);
    if (forms_.Large(f.Databases().DrugConnection, drugs.front().text)) {
        f.Query().RunAhead(f.Databases().DrugConnection, EngineTexts(drugs));
    }
    if (forms_.Large(f.Databases().InfoConnection, articles.front().text)) {
        f.Query().RunAhead(f.Databases().InfoConnection, EngineTexts(articles));
    }

    SearchDiseases(key);
    SearchDrugs(drugs);
    SearchArticles(articles);
}

// Name matches first, then keyword, overview and synonym matches, each block in name order.
void KeywordSearch::SearchDiseases(const std::string& key) {
    shell::Form1& f = form_;
    const store::DatabaseConnection& diseases = f.Databases().DiseaseConnection;
    const std::string t = SqlValue(key);
    const std::string nameHas = "name like '%" + t + "%'";
    const std::string nameLacks = "name not like '%" + t + "%'";
    const std::string keywordLacks = "keyword not like '%" + t + "%'";
    const std::string synonyms =
        "select * from (select * from (select "
        "d_disease_zh.name,d_disease_zh.py,d_disease_zh.keyword1,d_disease.keyword,"
        "d_disease.overview from d_disease_zh,d_disease where "
        "d_disease_zh.name=d_disease.name) where " +
        nameLacks + ")" + " where keyword1 like '%" + t + "%' order by name";
    const std::string texts[] = {
        "select * from d_disease where " + nameHas + " order by name",
        "select * from (select * from d_disease where " + nameLacks + ") where keyword like '%" +
            t + "%' order by name",
        "select * from (select * from d_disease where " + nameLacks + " and " + keywordLacks +
            ") where overview like '%" + t + "%' order by name",
        synonyms,
    };
    std::vector<Query> queries;
    for (const std::string& text : texts) {
        queries.push_back({text, forms_.Executed(diseases, text)});
    }
    for (const Query& query : queries) {
        store::Recordset& rs = f.Query().Run(diseases, query.text, query.executed);
        for (; !rs.EndOfSet(); rs.MoveNext()) {
            f.List2.AddItem(rs.Field("name"));
        }
        rs.Close();
    }

    const int count = f.List2.ListCount();
    if (count > 0) {
        // Opens the first disease (the disease summary).
        f.List2.SetListIndex(0);
        f.Option1.SetCaption(CountedCaption(shell::Form1::kResultTabCaptions[0], count));
        f.Option1.SetEnabled(true);
    } else {
        f.List2.AddItem(std::string(shell::NoResultLine));
        f.List2.SetListIndex(0);
        f.Option1.SetCaption(CountedCaption(shell::Form1::kResultTabCaptions[0], 0));
        f.Option1.SetEnabled(false);
        f.Option1.SetValue(false);
    }
}

// Name matches, brand-name matches (again, when the name matched too), then drugs whose
// disease keywords or overview hold the key and whose name does not.
std::vector<KeywordSearch::DrugQuery> KeywordSearch::DrugQueries(const std::string& key) const {
    const store::DatabaseConnection& drugs = form_.Databases().DrugConnection;
    const std::string t = SqlValue(key);
    const std::string nameHas = "name like '%" + t + "%'";
    const std::string brandHas = "brand_name like '%" + t + "%'";
    const std::string nameLacks = "name not like '%" + t + "%'";
    const std::string keywordsOrOverviewHave =
        "disease_keywords like '%" + t + "%' or overview like '%" + t + "%'";
    const std::pair<std::string, bool> texts[] = {
        {"select * from q_medicine where " + nameHas + " order by name", false},
        {"select * from q_medicine where " + brandHas + " order by name", true},
        {"select * from (select * from q_medicine where " + nameLacks + ") where " +
             keywordsOrOverviewHave + " order by name",
         false},
    };
    std::vector<DrugQuery> queries;
    for (const auto& [text, byBrand] : texts) {
        queries.push_back({{text, forms_.Executed(drugs, text)}, byBrand});
    }
    return queries;
}

void KeywordSearch::SearchDrugs(const std::vector<DrugQuery>& queries) {
    shell::Form1& f = form_;
    const store::DatabaseConnection& drugs = f.Databases().DrugConnection;
    for (const DrugQuery& drug : queries) {
        store::Recordset& rs = f.Query().Run(drugs, drug.text, drug.executed);
        // A broad key finds most drugs: each text is copied once, into its row.
        const int count = rs.RecordCount();
        f.List3.Reserve(count);
        f.List4.Reserve(count);
        for (; !rs.EndOfSet(); rs.MoveNext()) {
            const std::string_view name = rs.FieldView("name");
            const std::string_view brand = rs.FieldView("brand_name");
            // As DrugDisplayText, but a brand-name match shows its brackets even when empty.
            const bool bracketed = drug.byBrand || !brand.empty();
            std::string row;
            row.reserve(name.size() + (bracketed ? brand.size() + 2 : 0));
            row.append(name);
            if (bracketed) {
                row.append("(").append(brand).append(")");
            }
            f.List4.AddItem(rs.Field("id"));
            f.List3.AddItem(std::move(row));
        }
        rs.Close();
    }

    const int count = f.List3.ListCount();
    if (count > 0) {
        f.Option2.SetCaption(CountedCaption(shell::Form1::kResultTabCaptions[1], count));
        f.Option2.SetEnabled(true);
        if (!f.Option1.Value()) {
            f.Option2.SetValue(true);
        }
    } else {
        f.List3.AddItem(std::string(shell::NoResultLine));
        f.List4.AddItem(std::string(shell::NoResultLine));
        f.Option2.SetCaption(CountedCaption(shell::Form1::kResultTabCaptions[1], 0));
        f.Option2.SetEnabled(false);
    }
}

// Title matches, then articles that carry the key only in their related terms or keywords;
// neither query sorts.
std::vector<KeywordSearch::Query> KeywordSearch::ArticleQueries(const std::string& key) const {
    const store::DatabaseConnection& articles = form_.Databases().InfoConnection;
    const std::string t = SqlValue(key);
    const std::string texts[] = {
        "select * from n_news where news_title like '%" + t + "%'",
        "select * from (select *from n_news where news_title not like  '%" + t + "%') " +
            "where news_correlation like '%" + t + "%' or news_key like '%" + t + "%'",
    };
    // Without "order by" both read the table in rowid order.
    std::vector<Query> queries;
    for (const std::string& text : texts) {
        queries.push_back({text, forms_.Executed(articles, text)});
    }
    return queries;
}

void KeywordSearch::SearchArticles(const std::vector<Query>& queries) {
    shell::Form1& f = form_;
    const store::DatabaseConnection& articles = f.Databases().InfoConnection;
    for (const Query& query : queries) {
        store::Recordset& rs = f.Query().Run(articles, query.text, query.executed);
        for (; !rs.EndOfSet(); rs.MoveNext()) {
            f.List5.AddItem(rs.Field("news_title"));
        }
        rs.Close();
    }

    const int count = f.List5.ListCount();
    if (count == 0) {
        f.List5.AddItem(std::string(shell::NoResultLine));
        f.Option3.SetCaption(CountedCaption(shell::Form1::kResultTabCaptions[2], 0));
        f.Option3.SetEnabled(false);
    } else {
        f.Option3.SetCaption(CountedCaption(shell::Form1::kResultTabCaptions[2], count));
        f.Option3.SetEnabled(true);
        if (!f.Option1.Enabled() && !f.Option2.Enabled()) {
            // Opens the first article.
            f.Option3.SetValue(true);
        }
    }
}

}  // namespace zemorix::search
