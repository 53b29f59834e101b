#pragma once

#include <string>
#include <vector>

#include "store/query_forms.h"

namespace zemorix::shell {
class Form1;
}

namespace zemorix::search {

// The keyword search: the search button (Label11 on its frame Picture3), opening a
// suggestion of List1, and the search itself, which Text10's change runs over the three
// databases into the related diseases (List2), drugs (List3 with their ids in List4) and
// articles (List5), with the counts in the captions of the tabs Option1..Option3.
class KeywordSearch {
  public:
    explicit KeywordSearch(shell::Form1& form) : form_(form) {}

    // Binds the handlers this class owns to the window's controls.
    void Bind();

    void Label11_Click();
    void Picture3_Click() { Label11_Click(); }
    void List1_DblClick();
    void Text10_Change();

  private:
    // The search view: the browsing controls of the modules hidden, the result tabs, the
    // title line and the view-all toggle shown, the lists and the page laid out.
    void EnterSearchView();
    // Text10 is emptied first, so the search runs again for an unchanged key.
    void SearchFor(const std::string& key);

    // A query as composed (SqlText, the trace) and as the engine is given it (when not empty).
    struct Query {
        std::string text;
        std::string executed;

        const std::string& Engine() const { return executed.empty() ? text : executed; }
    };
    struct DrugQuery : Query {
        bool byBrand;  // listed as "name(brand)"
    };
    std::vector<DrugQuery> DrugQueries(const std::string& key) const;
    std::vector<Query> ArticleQueries(const std::string& key) const;

    void SearchDiseases(const std::string& key);
    void SearchDrugs(const std::vector<DrugQuery>& queries);
    void SearchArticles(const std::vector<Query>& queries);

    shell::Form1& form_;
    store::QueryForms forms_;
};

}  // namespace zemorix::search
