#include "import/program_indexes.h"

namespace zemorix::import {

std::vector<std::string> IndexStatements(std::string_view database) {
    // Only "=" comparisons, joins, "in" and "order by" can use an index here: the look-ups
    // written with "like" are case-insensitive, which SQLite serves from an index only on
    // NOCASE text columns.
    if (database == "ktrx02") {
        return {
            // exact-name look-ups, the synonym join, name order
            "CREATE INDEX d_disease_name ON d_disease (name)",
            // a department's diseases: "id in (select disease_id ...)"
            "CREATE INDEX d_disease_id ON d_disease (id)",
            "CREATE INDEX d_disease_zh_name ON d_disease_zh (name)",
            "CREATE INDEX d_disease_category_name ON d_disease_category (name)",
            // a body region's symptoms, in symptom order
            "CREATE INDEX clinic_buwei ON clinic (buwei, zhengzhuang)",
        };
    }
    if (database == "ktrx03") {
        return {
            // the joins of drugs with their package inserts
            "CREATE INDEX q_medicine_manual_id ON q_medicine (manual_id)",
            "CREATE INDEX q_manual_id ON q_manual (id)",
            "CREATE INDEX q_medicine_name ON q_medicine (name)",
            // the join of compatibility pairs with their warnings
            "CREATE INDEX q_compatibility_desc_error_id ON q_compatibility_desc (error_id)",
        };
    }
    if (database == "ktrx04") {
        // one article by its exact title
        return {"CREATE INDEX n_news_title ON n_news (news_title)"};
    }
    return {};
}

}  // namespace zemorix::import
