#include "store/initial_list.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "store/ascii_case.h"
#include "store/derived_fingerprint.h"
#include "store/pinyin_collation.h"
#include "store/sqlite_handles.h"

namespace zemorix::store {
namespace {

// The index through which the query looks up the inserts, and through which their ids are
// fingerprinted: its few pages instead of the inserts' long rows.
constexpr const char* kManualIdIndex = "q_manual_id";

const std::vector<DerivedSource>& Sources() {
    static const std::vector<DerivedSource> sources = {
        {"q_manual", {"id"}, kManualIdIndex},
        {"q_medicine", {"name", "pinyin_short_name", "brand_name", "manual_id"}, ""},
        {"sqlite_master", {"type", "name", "tbl_name", "sql"}, ""}};
    return sources;
}

void Execute(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        ThrowEngineError(db, sql);
    }
}

// Whether every named column of `table` is declared TEXT, as the program's own tables declare
// them (the name's PINYIN aside, which the ranks stand for): a copy then compares as its source.
bool ColumnsAreText(sqlite3* db, const std::string& table, const std::vector<std::string>& wanted) {
    StatementHandle columns =
        PrepareOrThrow(db, "SELECT name, type FROM pragma_table_info('" + table + "')");
    size_t text = 0;
    while (sqlite3_step(columns.get()) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
        for (const std::string& column : wanted) {
            if (name != nullptr && EqualsIgnoringAsciiCase(name, column)) {
                if (type == nullptr || !EqualsIgnoringAsciiCase(type, "TEXT")) {
                    return false;
                }
                ++text;
            }
        }
    }
    return text == wanted.size();
}

bool IndexExists(sqlite3* db, const std::string& index) {
    StatementHandle probe = PrepareOrThrow(
        db, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = '" + index + "'");
    return sqlite3_step(probe.get()) == SQLITE_ROW;
}

std::string MetaCollation(sqlite3* db) {
    StatementHandle statement = PrepareOrThrow(
        db, "SELECT value FROM meta WHERE name = '" + std::string(kCollationMetaName) + "'");
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        return {};
    }
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    return value != nullptr ? value : "";
}

// The rank of the name of every drug by rowid, in PINYIN order from 1; NULL names are left out
// (they sort first, as a NULL rank does). Empty when a name is not text.
bool RankNames(sqlite3* db, std::map<std::int64_t, std::int64_t>& ranks) {
    struct Name {
        std::int64_t rowid;
        std::string text;
    };
    std::vector<Name> names;
    StatementHandle read = PrepareOrThrow(db, "SELECT rowid, name FROM q_medicine");
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(read.get())) == SQLITE_ROW) {
        const int type = sqlite3_column_type(read.get(), 1);
        if (type == SQLITE_NULL) {
            continue;
        }
        if (type != SQLITE_TEXT) {
            return false;  // a number or a blob sorts apart from the texts
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 1));
        names.push_back(
            {sqlite3_column_int64(read.get(), 0),
             std::string(text, static_cast<size_t>(sqlite3_column_bytes(read.get(), 1)))});
    }
    if (rc != SQLITE_DONE) {
        ThrowEngineError(db, "q_medicine");
    }
    std::stable_sort(names.begin(), names.end(), [](const Name& a, const Name& b) {
        return ComparePinyin(a.text, b.text) < 0;
    });
    std::int64_t rank = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i == 0 || ComparePinyin(names[i - 1].text, names[i].text) != 0) {
            ++rank;
        }
        ranks[names[i].rowid] = rank;
    }
    return true;
}

}  // namespace

void WriteInitialList(sqlite3* db) {
    std::map<std::int64_t, std::int64_t> ranks;
    if (!ColumnsAreText(db, "q_medicine", Sources()[1].columns) ||
        !ColumnsAreText(db, "q_manual", {"id"}) || !IndexExists(db, kManualIdIndex) ||
        !RankNames(db, ranks)) {
        return;
    }
    const std::string table = kInitialListTable;
    Execute(db, "CREATE TABLE " + table +
                    " (medicine_row INTEGER, name TEXT, pinyin_short_name TEXT, brand_name TEXT, "
                    "id TEXT, name_rank INTEGER, found INTEGER)");
    Execute(db, "INSERT INTO " + table +
                    " (medicine_row, name, pinyin_short_name, brand_name, id) SELECT "
                    "q_medicine.rowid, q_medicine.name, q_medicine.pinyin_short_name, "
                    "q_medicine.brand_name, q_manual.id FROM q_medicine, q_manual WHERE "
                    "q_medicine.manual_id = q_manual.id ORDER BY q_medicine.rowid, q_manual.rowid");
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;  // rowid, rank
    {
        StatementHandle read = PrepareOrThrow(db, "SELECT rowid, medicine_row FROM " + table);
        while (sqlite3_step(read.get()) == SQLITE_ROW) {
            const auto rank = ranks.find(sqlite3_column_int64(read.get(), 1));
            if (rank != ranks.end()) {
                rows.emplace_back(sqlite3_column_int64(read.get(), 0), rank->second);
            }
        }
    }
    StatementHandle update =
        PrepareOrThrow(db, "UPDATE " + table + " SET name_rank = ?1 WHERE rowid = ?2");
    // `found`: the rowid, the order in which the query finds the rows, as a column that the
    // index of the ranks can hold before the columns it covers.
    Execute(db, "UPDATE " + table + " SET found = rowid");
    for (const auto& [rowid, rank] : rows) {
        sqlite3_reset(update.get());
        sqlite3_bind_int64(update.get(), 1, rank);
        sqlite3_bind_int64(update.get(), 2, rowid);
        if (sqlite3_step(update.get()) != SQLITE_DONE) {
            ThrowEngineError(db, table);
        }
    }
    Execute(db, "CREATE TABLE " + std::string(kDrugNameRankTable) +
                    " (medicine_row INTEGER PRIMARY KEY, name_rank INTEGER)");
    StatementHandle insertRank =
        PrepareOrThrow(db, "INSERT INTO " + std::string(kDrugNameRankTable) + " VALUES (?1, ?2)");
    for (const auto& [medicineRow, rank] : ranks) {
        sqlite3_reset(insertRank.get());
        sqlite3_bind_int64(insertRank.get(), 1, medicineRow);
        sqlite3_bind_int64(insertRank.get(), 2, rank);
        if (sqlite3_step(insertRank.get()) != SQLITE_DONE) {
            ThrowEngineError(db, kDrugNameRankTable);
        }
    }
    // The index the query's own look-up by initials uses on q_medicine; and the whole list in
    // name order, rows of the same name in the order the query's scan finds them.
    Execute(db, "CREATE INDEX " + table + "_pinyin_short_name_nocase ON " + table +
                    " (pinyin_short_name COLLATE NOCASE)");
    Execute(db, "CREATE INDEX " + table + "_rank ON " + table +
                    " (name_rank, found, name, pinyin_short_name, brand_name, id)");
    RecordFingerprints(db, kInitialListTable, Sources());
}

bool InitialListCurrent(sqlite3* db) {
    try {
        return TableExists(db, "meta") && MetaCollation(db) == PinyinCollationIdentity() &&
               FingerprintsMatch(db, kInitialListTable, Sources());
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace zemorix::store
