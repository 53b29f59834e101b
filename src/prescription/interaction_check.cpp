#include "prescription/interaction_check.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "shell/html_fragments.h"
#include "shell/shared_texts.h"
#include "store/ascii_case.h"
#include "store/sql_quote.h"

namespace zemorix::prescription {
namespace {

using store::SqlValue;

// Whether `text` holds `part`, letters compared without regard to ASCII case, as the engine's
// like '%part%' compares them.
bool Holds(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char x, char y) {
               return store::LowerAsciiLetter(x) == store::LowerAsciiLetter(y);
           }) != text.end();
}

// A recorded name stands for a drug of the list when either holds the other: the table names
// ingredients ("华法林钠") and the suggestions are product names ("华法林钠片"); a product
// chosen from the suggestions must not lose the records of its ingredient.
bool Names(const std::string& recorded, const std::string& drug) {
    return Holds(recorded, drug) || (!recorded.empty() && Holds(drug, recorded));
}

}  // namespace

std::string InteractionCheck::Page(const std::vector<std::string>& drugs) {
    if (drugs.empty()) {
        return shell::kNoDrugName;  // an empty prescription
    }
    const std::vector<Record>& records = Records();
    // Which records name each drug, as m1 and as m2: a pair is then two look-ups per record.
    std::vector<std::vector<bool>> asM1(drugs.size());
    std::vector<std::vector<bool>> asM2(drugs.size());
    for (size_t d = 0; d < drugs.size(); ++d) {
        asM1[d].reserve(records.size());
        asM2[d].reserve(records.size());
        for (const Record& r : records) {
            asM1[d].push_back(Names(r.m1, drugs[d]));
            asM2[d].push_back(Names(r.m2, drugs[d]));
        }
    }
    std::string recorded;
    std::string unrecorded;
    for (size_t i = 0; i < drugs.size(); ++i) {
        for (size_t j = i + 1; j < drugs.size(); ++j) {
            std::string sections;
            for (size_t k = 0; k < records.size(); ++k) {
                if ((asM1[i][k] && asM2[j][k]) || (asM1[j][k] && asM2[i][k])) {
                    const Record& r = records[k];
                    sections += shell::CompatibilitySection(
                        shell::QuotedName(r.m1) + "与" + shell::QuotedName(r.m2) + "的相互作用",
                        r.content);
                }
            }
            if (sections.empty()) {
                // The names of the list are the user's: shown as they read, never as markup.
                unrecorded += shell::CompatibilitySection(
                    shell::QuotedName(shell::EscapedText(drugs[i])) + "与" +
                        shell::QuotedName(shell::EscapedText(drugs[j])),
                    kNoRecord);
            } else {
                recorded += sections;
            }
        }
    }
    std::string page = recorded + InsertSections(drugs) + unrecorded;
    if (drugs.size() == 1) {
        page += kOneDrug;
    }
    return page;
}

const std::vector<InteractionCheck::Record>& InteractionCheck::Records() {
    if (records_) {
        return *records_;
    }
    // The pairs of every drug come from one reading of the table, not one query per pair: the
    // compatibility window's join, in its order, without its condition. The files are
    // read-only, so the rows are read once and kept.
    store::Recordset& rs = store_.Query().Run(
        store_.Databases().DrugConnection,
        "select q_compatibility.m1,q_compatibility.m2,q_compatibility_desc.error_content from "
        "q_compatibility, q_compatibility_desc where q_compatibility.error_id = "
        "q_compatibility_desc.error_id");
    std::vector<Record> records;
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        if (rs.IsPresent("error_content")) {
            records.push_back({rs.Field("m1"), rs.Field("m2"), rs.Field("error_content")});
        }
    }
    rs.Close();
    records_ = std::move(records);
    return *records_;
}

const std::vector<InteractionCheck::Insert>& InteractionCheck::Inserts() {
    if (inserts_) {
        return *inserts_;
    }
    // The names of the inserts, kept as the records are: no index serves a contains-pattern,
    // and the inserts' long texts make a reading of the whole table the slow part of a check.
    store::Recordset& rs =
        store_.Query().Run(store_.Databases().DrugConnection,
                           "select rowid as insert_row,medicine_name from q_manual");
    std::vector<Insert> inserts;
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        inserts.push_back({rs.Field("insert_row"), rs.Field("medicine_name")});
    }
    rs.Close();
    inserts_ = std::move(inserts);
    return *inserts_;
}

std::string InteractionCheck::InsertSections(const std::vector<std::string>& drugs) {
    // An insert is listed under the first drug whose name it holds, as the compatibility
    // window lists under drug one an insert both names match; then only the texts of the
    // inserts found are read.
    std::vector<std::vector<const Insert*>> byDrug(drugs.size());
    std::string rows;
    for (const Insert& insert : Inserts()) {
        for (size_t i = 0; i < drugs.size(); ++i) {
            if (Holds(insert.name, drugs[i])) {
                byDrug[i].push_back(&insert);
                rows += (rows.empty() ? "" : ",") + insert.row;
                break;
            }
        }
    }
    if (rows.empty()) {
        return "";
    }
    std::map<std::string, std::string> texts;
    store::Recordset& rs = store_.Query().Run(
        store_.Databases().DrugConnection,
        "select rowid as insert_row,interaction from q_manual where rowid in (" + rows + ")");
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        if (rs.IsPresent("interaction")) {
            texts[rs.Field("insert_row")] = rs.Field("interaction");
        }
    }
    rs.Close();
    std::string sections;
    for (const std::vector<const Insert*>& inserts : byDrug) {
        for (const Insert* insert : inserts) {
            const auto text = texts.find(insert->row);
            if (text != texts.end()) {
                sections += shell::CompatibilitySection(
                    shell::QuotedName(insert->name) + "的相互作用", text->second);
            }
        }
    }
    return sections;
}

}  // namespace zemorix::prescription
