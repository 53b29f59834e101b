/*
 * Provides the SQL function zemorix_pairs, which tests whether a row is among the docs that
 * search_gram pairs name. PairsHold checks the source list, then reuses the PairRows kept as
 * auxiliary data on the GRAM argument. It calls Gather only when nothing is kept or the kept rows
 * were gathered for other arguments. Gather runs one query and fills a PairRows: bits for small
 * rows and a sorted list for the rest. Every row is then answered by Holds.
 */
#include "store/pair_membership.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "store/search_grams.h"
#include "store/sqlite_handles.h"

namespace zemorix::store {

namespace {

// Rows below this are kept as bits (64 KB at most); any other row, as a sorted list, so that a
// table with scattered large keys costs memory for its candidates only.
constexpr sqlite3_int64 kBitRows = sqlite3_int64{1} << 19;

// The rows that one call site's pairs name, kept with what they were gathered for.
struct PairRows {
    // The arguments the rows were gathered for, compared by For so that a kept set is reused only
    // for identical arguments.
    std::string sources;
    std::string gram;
    bool begins = false;
    // Row k sets bit k % 64 of word k / 64. Example: row 130 is bit 2 of word 2.
    std::vector<std::uint64_t> bits;
    std::vector<sqlite3_int64> far;  // sorted once gathered

    bool For(std::string_view s, std::string_view g, bool b) const {
        return sources == s && gram == g && begins == b;
    }
    bool Holds(sqlite3_int64 row) const {
        if (row < 0 || row >= kBitRows) {
            return std::binary_search(far.begin(), far.end(), row);
        }
        const auto at = static_cast<std::uint64_t>(row);
        // The bits reach only the largest small row added, so a row past them is not held.
        return at / 64 < bits.size() && ((bits[at / 64] >> (at % 64)) & 1U) != 0;
    }
    // Example: row 524288 (2^19) and any negative row go to `far`, in the order found, duplicates
    // kept.
    void Add(sqlite3_int64 row) {
        if (row < 0 || row >= kBitRows) {
            far.push_back(row);
            return;
        }
        const auto at = static_cast<std::uint64_t>(row);
        if (at / 64 >= bits.size()) {
            bits.resize(at / 64 + 1);
        }
        bits[at / 64] |= std::uint64_t{1} << (at % 64);
    }
    // Holds needs `far` sorted for its binary search, so Done must run after the last Add.
    void Done() { std::sort(far.begin(), far.end()); }
};

// The source numbers are written into the gathering query: only digits and commas pass.
bool SourceList(std::string_view text) {
    if (text.empty() || text.front() == ',' || text.back() == ',') {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        // The front was checked, so a comma is never at index 0 and text[i - 1] exists. "1,,2"
        // fails at its second comma.
        if (!digit && (c != ',' || text[i - 1] == ',')) {
            return false;
        }
    }
    return true;
}

std::string_view TextOf(sqlite3_value* value) {
    // A NULL value yields an empty view, which SourceList rejects. The length is read after the
    // text, so it counts its UTF-8 bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text == nullptr
               ? std::string_view()
               : std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(value)));
}

void DeletePairRows(void* rows) {
    delete static_cast<PairRows*>(rows);
}

// Nullptr with `error` set when the pairs cannot be read.
std::unique_ptr<PairRows> Gather(sqlite3* db, std::string_view sources, std::string_view gram,
                                 bool begins, std::string& error) {
    auto rows = std::make_unique<PairRows>();
    rows->sources = sources;
    rows->gram = gram;
    rows->begins = begins;
    // The sources go into the SQL as text, which is why SourceList lets only digits and commas
    // through; the gram is bound as ?1.
    const std::string sql = "select doc from " + std::string(kSearchGramTable) +
                            " where source in (" + std::string(sources) + ") and " +
                            GramTest("?1", begins);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) !=
        SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return nullptr;
    }
    const StatementHandle statement(raw);
    // SQLITE_STATIC needs `gram`, a view of argv[2], to outlive the statement's steps, all of
    // which run within this call.
    sqlite3_bind_text(raw, 1, gram.data(), static_cast<int>(gram.size()), SQLITE_STATIC);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        rows->Add(sqlite3_column_int64(raw, 0));
    }
    // A failed step keeps no partial set: the caller reports the error and gathers again at the
    // next row.
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return nullptr;
    }
    rows->Done();
    return rows;
}

void PairsHold(sqlite3_context* context, int, sqlite3_value** argv) {
    const std::string_view sources = TextOf(argv[1]);
    const std::string_view gram = TextOf(argv[2]);
    const bool begins = sqlite3_value_int(argv[3]) != 0;
    if (!SourceList(sources)) {
        sqlite3_result_error(context, "zemorix_pairs: the sources are numbers joined by commas",
                             -1);
        return;
    }
    // Slot 2 is the GRAM argument; SQLite keeps auxiliary data between rows of a statement while
    // that argument is constant.
    const auto* kept = static_cast<const PairRows*>(sqlite3_get_auxdata(context, 2));
    std::unique_ptr<PairRows> gathered;
    if (kept == nullptr || !kept->For(sources, gram, begins)) {
        std::string error;
        try {
            // std::bad_alloc is turned into the engine's out-of-memory result instead of leaving
            // this C callback as an exception.
            gathered = Gather(sqlite3_context_db_handle(context), sources, gram, begins, error);
        } catch (const std::bad_alloc&) {
            sqlite3_result_error_nomem(context);
            return;
        }
        if (!gathered) {
            sqlite3_result_error(context, error.c_str(), -1);
            return;
        }
        kept = gathered.get();
    }
    sqlite3_result_int(context, kept->Holds(sqlite3_value_int64(argv[0])) ? 1 : 0);
    if (gathered) {
        // The engine may drop the rows at once: they are not used after this.
        sqlite3_set_auxdata(context, 2, gathered.release(), DeletePairRows);
    }
}

}  // namespace

void RegisterPairMembership(sqlite3* db) {
    // Four arguments and no user data, so the function itself keeps no state between statements
    // beyond the auxiliary data.
    if (sqlite3_create_function_v2(db, kPairMembershipFunction, 4, SQLITE_UTF8, nullptr, PairsHold,
                                   nullptr, nullptr, nullptr) != SQLITE_OK) {
        ThrowEngineError(db, kPairMembershipFunction);
    }
}

}  // namespace zemorix::store
