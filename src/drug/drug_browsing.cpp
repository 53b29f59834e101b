// Browsing drugs by pinyin initial: entering the module, choosing the initial, the drug list
// with the parallel list of manual ids, and opening the drug of a row.
#include <array>

#include "drug/control_text.h"
#include "drug/drug_module.h"
#include "drug/initial_list_query.h"
#include "shell/drug_header.h"
#include "shell/form1.h"
#include "shell/html_fragments.h"
#include "store/sql_quote.h"

namespace zemorix::drug {
namespace {

// The initials of the drug drop-down; no pinyin syllable starts with I, O, U or V.
constexpr std::array<char, 22> kInitials{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'J', 'K', 'L',
                                         'M', 'N', 'P', 'Q', 'R', 'S', 'T', 'W', 'X', 'Y', 'Z'};

// Character `n` (from 1) of a UTF-8 text, or "" when the text is shorter.
std::string NthCharacter(std::string_view text, int n) {
    auto isContinuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    size_t at = 0;
    for (int i = 1; i < n && at < text.size(); ++i) {
        ++at;
        while (at < text.size() && isContinuation(text[at])) {
            ++at;
        }
    }
    if (at >= text.size()) {
        return {};
    }
    size_t end = at + 1;
    while (end < text.size() && isContinuation(text[end])) {
        ++end;
    }
    return std::string(text.substr(at, end - at));
}

}  // namespace

void DrugModule::Label3_Click() {
    shell::Form1& f = form_;
    f.EnterModule({.module = shell::kDrugModule,
                   .choiceCaption = "选择药品拼音首字母",
                   .listCaption = "药品列表",
                   .insertTabs = true,
                   .pageTop = 1800});

    for (const char initial : kInitials) {
        f.Combo1.AddItem("以字母" + std::string(1, initial) + "开头药品");
    }
    f.Combo1.SetListIndex(0);
    f.List6.SetListIndex(0);
}

void DrugModule::Combo1_Click() {
    shell::Form1& f = form_;
    // Cleared first, so that choosing the same initial again still refills the list.
    f.Text16.SetText("");
    f.Text16.SetText(NthCharacter(f.Combo1.Text(), 4));
}

void DrugModule::Text16_Change() {
    shell::Form1& f = form_;
    f.List6.Clear();
    f.List7.Clear();
    // The same few texts come back at every choice of an initial (the cleared slot lists every
    // drug with an insert): their rows are kept.
    const store::DatabaseConnection& drugs = f.Databases().DrugConnection;
    const std::string initials = store::SqlValue(TrimBlanks(f.Text16.Text()));
    store::Recordset& rs =
        drugs.InitialListCurrent()
            ? f.Query().RunKept(drugs, InitialListText(initials), InitialListFromCopy(initials))
            : f.Query().RunKept(drugs, InitialListText(initials));
    const int count = rs.RecordCount();
    if (count == 0) {
        f.List6.AddItem(std::string(shell::NoRecordRow));
        f.List7.AddItem(std::string(shell::NoRecordRow));
    }
    f.List6.Reserve(count);
    f.List7.Reserve(count);
    // Tens of thousands of rows for the whole list: each text copied once, into its row.
    while (!rs.EndOfSet()) {
        const std::string_view name = rs.FieldView("name");
        const std::string_view brand = rs.FieldView("brand_name");
        std::string row;
        row.reserve(name.size() + (brand.empty() ? 0 : brand.size() + 2));
        row.append(name);
        if (!brand.empty()) {
            row.append("(").append(brand).append(")");
        }
        f.List6.AddItem(std::move(row));
        f.List7.AddItem(rs.Field("id"));
        rs.MoveNext();
    }
    rs.Close();
    // Selecting the first row opens its drug at once.
    f.List6.SetListIndex(0);
    f.List7.SetListIndex(0);
}

void DrugModule::List6_Click() {
    shell::Form1& f = form_;
    f.Text17.SetText(RowOrEmpty(f.List7, f.List6.ListIndex()));
    // The placeholder row of an empty list names no drug: nothing to look up.
    if (f.Text17.Text() != shell::NoRecordRow) {
        store::Recordset& rs = f.Query().Run(f.Databases().DrugConnection,
                                             "select * from q_medicine where manual_id like" +
                                                 store::QuotedExactLike(f.Text17.Text()));
        if (!rs.EndOfSet()) {
            shell::BuildDrugHeader(f, rs);
        }
        rs.Close();
    }
    ShowTab(InsertTab::BasicInformation);
}

}  // namespace zemorix::drug
