#pragma once

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace zemorix::store {

// The ranks of drug_name_rank (store/initial_list.h) in memory, looked up by q_medicine's rowid.
// A list of thousands of drugs sorted by the engine looks each rank up in the file and sorts
// whole rows; in memory both take a fraction of that.
class DrugNameRanks {
  public:
    // Reads the table; throws QueryError with the engine's message, or when a rank is not an
    // integer (the table would no longer be ours).
    static std::shared_ptr<const DrugNameRanks> Load(sqlite3* db);

    // The sort key of a row as "order by" gives it the rank of its name: a row without a rank
    // (a NULL name) before every rank, as NULL sorts first.
    sqlite3_int64 KeyOf(sqlite3_int64 row) const;

  private:
    static constexpr sqlite3_int64 kNoRank = INT64_MIN;

    // Dense (indexed by rowid) when the rowids are, else sorted pairs.
    std::vector<sqlite3_int64> dense_;
    std::vector<std::pair<sqlite3_int64, sqlite3_int64>> sparse_;
};

}  // namespace zemorix::store
