/*
 * Loads every (row, rank) pair of the rank table into memory once and answers look-ups from it. It
 * uses either a vector indexed by rowid or a sorted pair list searched by binary search.
 */
#include "store/drug_name_ranks.h"

#include <algorithm>

#include "store/engine_failure.h"
#include "store/initial_list.h"
#include "store/statement_cache.h"
#include "store/store_error.h"

namespace zemorix::store {

std::shared_ptr<const DrugNameRanks> DrugNameRanks::Load(sqlite3* db) {
    StatementCache::Lease rows = StatementCache::PrepareOnce(
        db, std::string("select medicine_row, name_rank from ") + kDrugNameRankTable);
    if (!rows) {
        throw QueryError(DescribeEngineFailure(db, sqlite3_errcode(db)));
    }
    std::vector<std::pair<sqlite3_int64, sqlite3_int64>> pairs;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const int type = sqlite3_column_type(rows.get(), 1);
        if (type != SQLITE_INTEGER && type != SQLITE_NULL) {
            throw QueryError("药品名称排序表中有非整数的名次。");
        }
        pairs.emplace_back(sqlite3_column_int64(rows.get(), 0),
                           type == SQLITE_NULL ? kNoRank : sqlite3_column_int64(rows.get(), 1));
    }
    if (rc != SQLITE_DONE) {
        throw QueryError(DescribeEngineFailure(db, rc));
    }
    auto ranks = std::make_shared<DrugNameRanks>();
    std::sort(pairs.begin(), pairs.end());
    const sqlite3_int64 largest = pairs.empty() ? 0 : pairs.back().first;
    // The vector is used only when no rowid is negative and the largest is under twice the count
    // plus 1024. For example, 3000 rows with rowids 1 to 3000 take 3001 slots, while 3000 rowids
    // reaching a million stay as sorted pairs.
    if (!pairs.empty() && pairs.front().first >= 0 &&
        largest < 2 * static_cast<sqlite3_int64>(pairs.size()) + 1024) {
        ranks->dense_.assign(static_cast<size_t>(largest) + 1, kNoRank);
        for (const auto& [row, rank] : pairs) {
            ranks->dense_[static_cast<size_t>(row)] = rank;
        }
    } else {
        ranks->sparse_ = std::move(pairs);
    }
    return ranks;
}

sqlite3_int64 DrugNameRanks::KeyOf(sqlite3_int64 row) const {
    // This branch is also taken when both are empty (an empty table). There every row falls
    // outside the vector and gets kNoRank.
    if (!dense_.empty() || sparse_.empty()) {
        return row >= 0 && static_cast<size_t>(row) < dense_.size()
                   ? dense_[static_cast<size_t>(row)]
                   : kNoRank;
    }
    // INT64_MIN as the second element makes lower_bound land on the first pair of that row,
    // whatever its rank.
    const auto found = std::lower_bound(sparse_.begin(), sparse_.end(),
                                        std::pair<sqlite3_int64, sqlite3_int64>(row, INT64_MIN));
    return found != sparse_.end() && found->first == row ? found->second : kNoRank;
}

}  // namespace zemorix::store
