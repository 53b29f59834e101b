#include "drug/initial_list_query.h"

namespace zemorix::drug {

std::string InitialListText(std::string_view quotedInitials) {
    return "select * from (select q_medicine.name,q_medicine.pinyin_short_name,"
           "q_medicine.brand_name,q_manual.id from q_medicine,q_manual where "
           "q_medicine.manual_id=q_manual.id) where pinyin_short_name like'" +
           std::string(quotedInitials) + "%' order by name";
}

std::string InitialListFromCopy(std::string_view quotedInitials) {
    // Every drug (no initial): read in rank order from the index of the ranks, rows of the same
    // rank in the order the text's scan finds them and its sort keeps them. With an initial, the
    // rows are found through the index on the initials as the text finds them, then sorted ("+"
    // keeps the index of the ranks out of it).
    return "select name,pinyin_short_name,brand_name,id from initial_list where "
           "pinyin_short_name like'" +
           std::string(quotedInitials) + "%' order by " + (quotedInitials.empty() ? "" : "+") +
           "name_rank";
}

}  // namespace zemorix::drug
