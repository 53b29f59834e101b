#include "prescription/interaction_check.h"

#include "shell/html_fragments.h"
#include "store/sql_quote.h"

namespace zemorix::prescription {
namespace {

using store::SqlValue;

std::string Quoted(const std::string& name) {
    return "“" + name + "”";
}

// Heading in 【】, the text, each followed by a paragraph mark: the compatibility window's
// sections.
std::string Section(const std::string& heading, const std::string& text) {
    using namespace shell;
    return std::string(SectionHeadingOpen) + heading + std::string(SectionHeadingClose) +
           std::string(ParagraphBreak) + text + std::string(ParagraphBreak);
}

}  // namespace

std::string InteractionCheck::Page(const std::vector<std::string>& drugs) {
    if (drugs.empty()) {
        return kNoDrugs;
    }
    std::string recorded;
    std::string unrecorded;
    for (size_t i = 0; i < drugs.size(); ++i) {
        for (size_t j = i + 1; j < drugs.size(); ++j) {
            const std::string sections = PairSections(drugs[i], drugs[j]);
            if (sections.empty()) {
                unrecorded += Section(Quoted(drugs[i]) + "与" + Quoted(drugs[j]), kNoRecord);
            } else {
                recorded += sections;
            }
        }
    }
    std::string inserts;
    for (size_t i = 0; i < drugs.size(); ++i) {
        inserts += InsertSections(drugs, i);
    }
    std::string page = recorded + inserts + unrecorded;
    if (drugs.size() == 1) {
        page += kOneDrug;
    }
    return page;
}

std::string InteractionCheck::PairSections(const std::string& one, const std::string& two) {
    // A recorded name matches a drug of the list when either holds the other: the table names
    // ingredients ("华法林钠") and the suggestions are product names ("华法林钠片"); a product
    // chosen from the suggestions must not lose the records of its ingredient.
    auto matches = [](const std::string& column, const std::string& name) {
        const std::string value = SqlValue(name);
        return "(" + column + " like'%" + value + "%' or (" + column + "<>'' and '" + value +
               "' like '%'||" + column + "||'%'))";
    };
    store::Recordset& rs = store_.Query().Run(
        store_.Databases().DrugConnection,
        std::string("select * from (select q_compatibility.id,q_compatibility.m1,"
                    "q_compatibility.m2,q_compatibility_desc.error_title,"
                    "q_compatibility_desc.error_content from") +
            " q_compatibility, q_compatibility_desc where q_compatibility.error_id = "
            "q_compatibility_desc.error_id) " +
            "where " + matches("m1", one) + " and " + matches("m2", two) + " or " +
            matches("m1", two) + " and " + matches("m2", one));
    std::string sections;
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        if (rs.IsPresent("error_content")) {
            sections +=
                Section(Quoted(rs.Field("m1")) + "与" + Quoted(rs.Field("m2")) + "的相互作用",
                        rs.Field("error_content"));
        }
    }
    rs.Close();
    return sections;
}

std::string InteractionCheck::InsertSections(const std::vector<std::string>& drugs, size_t index) {
    // As the compatibility window leaves out drug one's inserts under drug two: the inserts
    // that an earlier name matched are listed already.
    std::string sql =
        "select * from q_manual where medicine_name like'%" + SqlValue(drugs[index]) + "%'";
    if (index > 0) {
        std::string earlier;
        for (size_t i = 0; i < index; ++i) {
            earlier += std::string(i == 0 ? "" : " and ") + "medicine_name not like'%" +
                       SqlValue(drugs[i]) + "%'";
        }
        sql = "select * from (select * from q_manual where " + earlier +
              ") where medicine_name like'%" + SqlValue(drugs[index]) + "%'";
    }
    store::Recordset& rs = store_.Query().Run(store_.Databases().DrugConnection, sql);
    std::string sections;
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        if (rs.IsPresent("interaction")) {
            sections +=
                Section(Quoted(rs.Field("medicine_name")) + "的相互作用", rs.Field("interaction"));
        }
    }
    rs.Close();
    return sections;
}

}  // namespace zemorix::prescription
