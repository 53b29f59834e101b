/*
 * Checks, after each fuzzer action, rules that the main form must keep, and compares what it shows
 * against rows read straight from the databases. BeforeAction keeps a copy of the browser page.
 * AfterAction then runs the list, caption, geometry, page and page-name checks in that order, each
 * appending one sentence per broken rule. CheckPage compares only a page that differs from the
 * kept copy, so BeforeAction must run before each action; CheckPageName holds whether or not the
 * page changed. Lookup is the single path to the database rows.
 */
#include "fuzz/invariants.h"

#include <sqlite3.h>

#include <charconv>

#include "fuzz/action_generator.h"
#include "shell/html_fragments.h"
#include "shell/view_all_captions.h"
#include "store/ascii_case.h"
#include "store/sqlite_handles.h"

namespace zemorix::fuzz {
namespace {

using shell::NoResultLine;

// The rows a statement on one connection gives, every column as text.
std::vector<std::vector<std::string>> Lookup(const store::DatabaseConnection& connection,
                                             const char* sql, const std::string& value) {
    // A statement that fails to prepare gives no rows. CheckArticle takes no rows as nothing to
    // compare, while CheckDrugSummary reports them.
    sqlite3_stmt* raw = nullptr;
    std::vector<std::vector<std::string>> rows;
    if (sqlite3_prepare_v2(connection.handle(), sql, -1, &raw, nullptr) != SQLITE_OK) {
        return rows;
    }
    store::StatementHandle statement(raw);
    // The value binds to parameter ?1 with SQLITE_TRANSIENT, so SQLite keeps its own copy for the
    // steps that follow.
    sqlite3_bind_text(raw, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(raw); ++i) {
            // A null column becomes the empty string. The length is taken from
            // sqlite3_column_bytes after sqlite3_column_text, so text holding zero bytes is kept
            // whole.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, i));
            row.emplace_back(text != nullptr ? std::string(text, static_cast<size_t>(
                                                                     sqlite3_column_bytes(raw, i)))
                                             : std::string());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The record named at the head of a page with a title; empty optional for a page without one.
std::optional<std::string> PageTitle(const std::string& page) {
    if (!StartsWith(page, shell::PageTitleOpen)) {
        return std::nullopt;
    }
    const size_t from = shell::PageTitleOpen.size();
    const size_t end = page.find(shell::PageTitleCloseShort, from);
    // A page that opens a title but never closes it gives an empty title, not an empty optional,
    // so callers still treat it as titled.
    return end == std::string::npos ? std::string() : page.substr(from, end - from);
}

bool IsSearchView(const shell::Form1& f) {
    // Text12 holding "0" or "3" is what lets CheckPage and CheckPageName compare the page against
    // Label2 and the option buttons.
    return f.Text12.Text() == "0" || f.Text12.Text() == "3";
}

}  // namespace

void Invariants::BeforeAction() {
    pageBefore_ = program_.Form1().WebBrowser1.Html();
}

std::vector<std::string> Invariants::AfterAction() const {
    std::vector<std::string> broken;
    CheckParallelLists(broken);
    CheckTabCaptions(broken);
    CheckGeometry(broken);
    CheckPage(broken);
    CheckPageName(broken);
    return broken;
}

// Whether the action wrote the page or not, the page under a record's name is that record's
// (or a notice that names none): a failed or given-up page never leaves the one before it under
// a new name.
void Invariants::CheckPageName(std::vector<std::string>& broken) const {
    const shell::Form1& f = program_.Form1();
    const std::optional<std::string> title = PageTitle(f.WebBrowser1.Html());
    if (!title) {
        return;
    }
    // Applies where Text12 is "1", and only while Label10 is visible, names something other than
    // NoRecordRow, and a row of List6 is selected.
    if (f.Text12.Text() == "1" && f.Label10.Visible() && f.Label10.Caption() != *title &&
        f.Label10.Caption() != shell::NoRecordRow && f.List6.ListIndex() >= 0) {
        broken.push_back("the page of \"" + *title + "\" stands under the name \"" +
                         f.Label10.Caption() + "\"");
    }
    // In the search view, outside the view-all summary and with Option1 or Option2 chosen, the
    // title must equal Label2's caption.
    if (IsSearchView(f) && f.Label2.Visible() && f.Label16.Caption() != shell::kViewAll &&
        (f.Option1.Value() || f.Option2.Value()) && f.Label2.Caption() != *title) {
        broken.push_back("the full page of \"" + *title + "\" stands under the name \"" +
                         f.Label2.Caption() + "\"");
    }
}

void Invariants::CheckParallelLists(std::vector<std::string>& broken) const {
    const shell::Form1& f = program_.Form1();
    // List3 and List4 must always have equal counts; List6 and List7 must match only where Text12
    // is "2".
    if (f.List3.ListCount() != f.List4.ListCount()) {
        broken.push_back("List3 has " + std::to_string(f.List3.ListCount()) + " rows, List4 " +
                         std::to_string(f.List4.ListCount()));
    }
    // List7 holds the manual ids of List6's rows while List6 lists drugs.
    if (f.Text12.Text() == "2" && f.List6.ListCount() != f.List7.ListCount()) {
        broken.push_back("in the drug module List6 has " + std::to_string(f.List6.ListCount()) +
                         " rows, List7 " + std::to_string(f.List7.ListCount()));
    }
}

void Invariants::CheckTabCaptions(std::vector<std::string>& broken) const {
    const shell::Form1& f = program_.Form1();
    struct Tab {
        const forms::OptionButton& option;
        const forms::ListBox& list;
        std::string_view caption;
    };
    // Each tab's caption is its bare name before a search, name（0） with full-width brackets when
    // nothing was found, and name(n) with ASCII brackets otherwise.
    const Tab tabs[] = {{f.Option1, f.List2, "相关疾病"},
                        {f.Option2, f.List3, "相关药品"},
                        {f.Option3, f.List5, "相关信息"}};
    for (const Tab& tab : tabs) {
        const std::string& caption = tab.option.Caption();
        const std::string name(tab.caption);
        if (caption == name) {
            continue;  // no search yet
        }
        if (caption == name + "（0）") {
            // A zero caption needs exactly one row, and that row must be NoResultLine.
            if (tab.list.ListCount() != 1 || tab.list.List(0) != NoResultLine) {
                broken.push_back(tab.option.Name() + " reads " + caption + " but " +
                                 tab.list.Name() + " has " + std::to_string(tab.list.ListCount()) +
                                 " rows");
            }
            continue;
        }
        // count stays -1 when the caption has neither form, and no row count equals that, so an
        // unexpected caption is reported.
        int count = -1;
        if (StartsWith(caption, name + "(") && caption.back() == ')') {
            // The digits lie between the name and the closing bracket, measured in bytes. "相关药品"
            // is 12 bytes, so "相关药品(12)" (16 bytes) gives substr(13, 2) = "12", which must equal
            // List3's count.
            const std::string digits =
                caption.substr(name.size() + 1, caption.size() - name.size() - 2);
            std::from_chars(digits.data(), digits.data() + digits.size(), count);
        }
        if (count != tab.list.ListCount()) {
            broken.push_back(tab.option.Name() + " reads " + caption + " but " + tab.list.Name() +
                             " has " + std::to_string(tab.list.ListCount()) + " rows");
        }
    }
}

void Invariants::CheckGeometry(std::vector<std::string>& broken) const {
    // Every control of every window that EveryWindow lists must have a width and a height of zero
    // or more.
    for (const forms::Window* window : EveryWindow(program_)) {
        for (const forms::Control* control : window->Controls()) {
            if (control->Width() < 0 || control->Height() < 0) {
                broken.push_back(window->Name() + "." + control->Name() + " is " +
                                 std::to_string(control->Width()) + " x " +
                                 std::to_string(control->Height()));
            }
        }
    }
}

void Invariants::CheckPage(std::vector<std::string>& broken) const {
    const shell::Form1& f = program_.Form1();
    const std::string& page = f.WebBrowser1.Html();
    if (page == pageBefore_) {
        return;  // only a page the action wrote is checked against the screen
    }
    const std::optional<std::string> title = PageTitle(page);
    // Unlike CheckPageName, this comparison where Text12 is "1" needs neither a selected List6 row
    // nor a visible Label10.
    if (f.Text12.Text() == "1" && title && *title != f.Label10.Caption() &&
        f.Label10.Caption() != shell::NoRecordRow) {
        broken.push_back("the disease module shows the page of \"" + *title +
                         "\" under the name \"" + f.Label10.Caption() + "\"");
    }
    if (f.Text12.Text() == "2") {
        CheckDrugPage(page, broken);
    }
    if (!IsSearchView(f)) {
        return;
    }
    // summary is true when Label16 reads kViewAll. The summary checks then compare the page with
    // the overview stored for the selected row.
    const bool summary = f.Label16.Caption() == shell::kViewAll;
    if (!summary && (f.Option1.Value() || f.Option2.Value()) && title &&
        *title != f.Label2.Caption()) {
        broken.push_back("the full page of \"" + *title + "\" is shown under the name \"" +
                         f.Label2.Caption() + "\"");
    }
    if (summary && f.Option1.Value()) {
        CheckDiseaseSummary(page, broken);
    }
    if (summary && f.Option2.Value()) {
        CheckDrugSummary(page, broken);
    }
    // The article check runs whenever Option3 is chosen, whether or not summary holds.
    if (f.Option3.Value()) {
        CheckArticle(page, broken);
    }
}

// An article's page is the content of the article whose title is the selected row of List5.
void Invariants::CheckArticle(const std::string& page, std::vector<std::string>& broken) const {
    const shell::Form1& f = program_.Form1();
    const std::string title = f.List5.Text();
    // When Label2 does not name the selected row, the page belongs to another row and there is
    // nothing to compare.
    if (f.List5.ListIndex() < 0 || title != f.Label2.Caption()) {
        return;
    }
    if (title == NoResultLine) {
        if (page != NoResultLine) {
            broken.push_back("the article row \"" + title + "\" shows another page");
        }
        return;
    }
    const auto rows = Lookup(program_.Form1().Databases().InfoConnection,
                             "select news_content from n_news where news_title = ?1", title);
    // With no article of that title the check passes. With several, any one whose content (or
    // ViewAllHint, when the content is empty) equals the page is enough.
    bool matches = rows.empty();
    for (const auto& row : rows) {
        matches = matches || page == (row[0].empty() ? std::string(shell::ViewAllHint) : row[0]);
    }
    if (!matches) {
        broken.push_back("the page of article \"" + title + "\" is not its content");
    }
}

// In the drug module the page belongs to the drug of List6's selected row: its manual id
// stands beside it in List7, and that manual is the drug's.
void Invariants::CheckDrugPage(const std::string& page, std::vector<std::string>& broken) const {
    const shell::Form1& f = program_.Form1();
    const int index = f.List6.ListIndex();
    // The selected index must also lie within List7, whose row at the same index is read next.
    if (index < 0 || index >= f.List7.ListCount()) {
        return;
    }
    if (f.List6.Text() == shell::NoRecordRow) {
        if (page != shell::NoRecordRow) {
            broken.push_back("the drug row \"" + f.List6.Text() + "\" shows another page");
        }
        return;
    }
    const std::string manual = f.List7.List(index);
    // Text17 must hold the manual id that stands beside the selected row.
    if (f.Text17.Text() != manual) {
        broken.push_back("the drug row \"" + f.List6.Text() + "\" opened manual \"" +
                         f.Text17.Text() + "\", not \"" + manual + "\" beside it");
    }
    bool named = false;
    for (const auto& row : Lookup(program_.Form1().Databases().DrugConnection,
                                  "select name, brand_name from q_medicine where "
                                  "cast(manual_id as text) = ?1 collate nocase",
                                  manual)) {
        // A row matches as the bare name or as name(brand_name); for example, name 阿莫西林胶囊 with
        // brand 康立 reads 阿莫西林胶囊(康立). If no drug has that manual, named stays false and the row is
        // reported.
        named = named || f.List6.Text() == row[0] || f.List6.Text() == row[0] + "(" + row[1] + ")";
    }
    if (!named) {
        broken.push_back("List6 row \"" + f.List6.Text() + "\" stands beside manual \"" + manual +
                         "\" of another drug");
    }
}

// A disease summary is the overview of a disease whose name is the selected row of List2.
void Invariants::CheckDiseaseSummary(const std::string& page,
                                     std::vector<std::string>& broken) const {
    const shell::Form1& f = program_.Form1();
    const std::string name = f.List2.Text();
    if (f.List2.ListIndex() < 0 || name != f.Label2.Caption()) {
        return;
    }
    if (name == NoResultLine) {
        if (page != NoResultLine) {
            broken.push_back("the disease row \"" + name + "\" shows another page");
        }
        return;
    }
    bool found = false;
    bool matches = false;
    // The statement has no parameter, so the empty value binds nothing. Every disease is read, and
    // names are compared with store::EqualsIgnoringAsciiCase in C++.
    for (const auto& row : Lookup(program_.Form1().Databases().DiseaseConnection,
                                  "select name, overview from d_disease", "")) {
        if (store::EqualsIgnoringAsciiCase(row[0], name)) {
            found = true;
            matches =
                matches || page == (row[1].empty() ? std::string(shell::ViewAllHint) : row[1]);
        }
    }
    // A name not found in the table is not reported. A found name needs at least one row whose
    // overview (or ViewAllHint, when the overview is empty) is the page.
    if (found && !matches) {
        broken.push_back("the summary of disease \"" + name + "\" is not its overview");
    }
}

// A drug summary is the overview of the drug whose id stands beside the selected row of List3,
// and that drug is the one the row names.
void Invariants::CheckDrugSummary(const std::string& page, std::vector<std::string>& broken) const {
    const shell::Form1& f = program_.Form1();
    const int index = f.List3.ListIndex();
    if (index < 0 || index >= f.List4.ListCount() || f.List3.Text() != f.Label2.Caption()) {
        return;
    }
    if (f.List3.Text() == NoResultLine) {
        if (page != NoResultLine) {
            broken.push_back("the drug row \"" + f.List3.Text() + "\" shows another page");
        }
        return;
    }
    // List4's row at the selected index holds the drug id, which is compared with the id column as
    // text, ignoring case.
    const std::string id = f.List4.List(index);
    const auto rows = Lookup(program_.Form1().Databases().DrugConnection,
                             "select name, brand_name, overview from q_medicine where "
                             "cast(id as text) = ?1 collate nocase",
                             id);
    if (rows.empty()) {
        broken.push_back("List4 holds \"" + id + "\", no drug's id, beside \"" + f.List3.Text() +
                         "\"");
        return;
    }
    bool named = false;
    bool matches = false;
    for (const auto& row : rows) {
        named = named || f.List3.Text() == row[0] || f.List3.Text() == row[0] + "(" + row[1] + ")";
        matches = matches || page == (row[2].empty() ? std::string(shell::ViewAllHint) : row[2]);
    }
    if (!named) {
        // The message names the drug of the first row that has that id.
        broken.push_back("List3 row \"" + f.List3.Text() + "\" stands beside the id of \"" +
                         rows[0][0] + "\"");
    }
    if (!matches) {
        broken.push_back("the summary of drug \"" + f.List3.Text() + "\" is not its overview");
    }
}

}  // namespace zemorix::fuzz
