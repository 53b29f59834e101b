#include "store/list_copy.h"

#include <algorithm>
#include <optional>

#include "store/ascii_case.h"
#include "store/derived_fingerprint.h"
#include "store/sql_quote.h"
#include "store/sqlite_handles.h"

namespace zemorix::store {
namespace {

std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text != nullptr ? text : "";
}

void Execute(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        ThrowEngineError(db, sql);
    }
}

// A column as declared: "name TEXT COLLATE PINYIN"; nullopt when the table lacks it.
std::optional<std::string> Declared(sqlite3* db, std::string_view table, std::string_view column) {
    const std::string t(table);
    const std::string c(column);
    const char* type = nullptr;
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(db, nullptr, t.c_str(), c.c_str(), &type, &collation, nullptr,
                                      nullptr, nullptr) != SQLITE_OK) {
        return std::nullopt;
    }
    std::string declared = QuotedIdentifier(column);
    if (type != nullptr && *type != '\0') {
        declared += " " + std::string(type);
    }
    if (collation != nullptr && !EqualsIgnoringAsciiCase(collation, "BINARY")) {
        declared += " COLLATE " + std::string(collation);
    }
    return declared;
}

// The key columns of every whole index of `table` that holds only `columns`, each index as
// "name COLLATE X ASC, …", sorted: what decides the order in which a query finds the rows.
std::vector<std::string> IndexKeys(sqlite3* db, std::string_view table,
                                   const std::vector<std::string_view>& columns) {
    StatementHandle indexes =
        PrepareOrThrow(db, "select l.name from pragma_index_list(" + QuotedIdentifier(table) +
                               ") as l where l.partial = 0");
    std::vector<std::string> keys;
    while (sqlite3_step(indexes.get()) == SQLITE_ROW) {
        const std::string index = Text(indexes.get(), 0);
        StatementHandle parts =
            PrepareOrThrow(db, "select cid, name, coll, \"desc\" from pragma_index_xinfo(" +
                                   QuotedIdentifier(index) + ") where key = 1 order by seqno");
        std::string key;
        bool held = true;
        while (sqlite3_step(parts.get()) == SQLITE_ROW) {
            const std::string name = Text(parts.get(), 1);
            const bool listed = std::any_of(
                columns.begin(), columns.end(),
                [&name](std::string_view column) { return EqualsIgnoringAsciiCase(name, column); });
            if (sqlite3_column_int(parts.get(), 0) < 0 || !listed) {
                held = false;  // an expression or a column not copied
                break;
            }
            key += (key.empty() ? "" : ", ") + QuotedIdentifier(name) + " COLLATE " +
                   Text(parts.get(), 2) +
                   (sqlite3_column_int(parts.get(), 3) != 0 ? " DESC" : " ASC");
        }
        if (held && !key.empty()) {
            keys.push_back(key);
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

DerivedSource SourceOf(const ListCopy& copy) {
    return {std::string(copy.source),
            std::vector<std::string>(copy.columns.begin(), copy.columns.end()), ""};
}

}  // namespace

const std::vector<ListCopy>& ListCopies() {
    // The diseases' names and pinyin codes (the suggestions; the search's name matches); the
    // drugs' names, brands, their initials and ids (the suggestions, and the search's drug lists);
    // the package inserts' ids and their texts for children, old age and pregnancy (the
    // special-population window, which joins them to the drugs' names).
    static const std::vector<ListCopy> copies = {
        {"d_disease", "disease_list", "ktrx02", {"name", "py"}},
        {"q_medicine",
         "drug_list",
         "ktrx03",
         {"id", "name", "brand_name", "pinyin_short_name", "brand_pinyin_short_name"}},
        {"q_manual",
         "manual_population",
         "ktrx03",
         {"id", "gravida_use", "children_use", "old_use"}},
    };
    return copies;
}

const ListCopy* FindListCopy(std::string_view table) {
    for (const ListCopy& copy : ListCopies()) {
        if (copy.source == table) {
            return &copy;
        }
    }
    return nullptr;
}

void WriteListCopies(sqlite3* db, std::string_view database) {
    for (const ListCopy& copy : ListCopies()) {
        if (copy.database != database) {
            continue;
        }
        std::string declared;
        std::string listed;
        bool complete = true;
        for (std::string_view column : copy.columns) {
            const std::optional<std::string> one = Declared(db, copy.source, column);
            if (!one) {
                complete = false;
                break;
            }
            declared += ", " + *one;
            listed += ", " + QuotedIdentifier(column);
        }
        if (!complete) {
            continue;
        }
        // The rowid under a name of its own, so that it is the copy's rowid (kept by a VACUUM).
        Execute(db, "CREATE TABLE " + QuotedIdentifier(copy.copy) +
                        " (copy_row INTEGER PRIMARY KEY" + declared + ")");
        Execute(db, "INSERT INTO " + QuotedIdentifier(copy.copy) + " (copy_row" + listed +
                        ") SELECT rowid" + listed + " FROM " + QuotedIdentifier(copy.source) +
                        " ORDER BY rowid");
        const std::vector<std::string> keys = IndexKeys(db, copy.source, copy.columns);
        for (size_t i = 0; i < keys.size(); ++i) {
            Execute(db, "CREATE INDEX " +
                            QuotedIdentifier(std::string(copy.copy) + "_" + std::to_string(i)) +
                            " ON " + QuotedIdentifier(copy.copy) + " (" + keys[i] + ")");
        }
        RecordFingerprints(db, copy.copy, {SourceOf(copy)});
    }
}

bool ListCopyCurrent(sqlite3* db, const ListCopy& copy) {
    try {
        if (!TableExists(db, copy.copy)) {
            return false;
        }
        for (std::string_view column : copy.columns) {
            const std::optional<std::string> source = Declared(db, copy.source, column);
            if (!source || source != Declared(db, copy.copy, column)) {
                return false;
            }
        }
        return IndexKeys(db, copy.source, copy.columns) == IndexKeys(db, copy.copy, copy.columns) &&
               FingerprintsMatch(db, copy.copy, {SourceOf(copy)});
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace zemorix::store
