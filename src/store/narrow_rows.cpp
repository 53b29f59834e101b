/*
 * Builds the select lists of a narrow form and reads its layout back from the result's column
 * names alone. NarrowSelectLists names the key column with a table prefix and each unread column
 * as a null with a "later" prefix. ReadNarrowLayout strips those prefixes to recover the table,
 * the column names and the result column that holds each. LaterColumnQuery then fetches a later
 * column by the key. Builder and reader share nothing but the three prefixes, so they must agree.
 */
#include "store/narrow_rows.h"

#include <algorithm>

#include "store/ascii_case.h"
#include "store/sql_quote.h"

namespace zemorix::store {

namespace {

// Names that no table of ours holds: they carry the layout through the result's column names,
// so that the form's text alone says how to read it.
constexpr std::string_view kKeyPrefix = "zemorix_key ";
constexpr std::string_view kRankedKeyPrefix = "zemorix_key_by_name_rank ";
constexpr std::string_view kLaterPrefix = "zemorix_later ";

// A column with one of these names would make "rowid as zemorix_key" read that column instead of
// the row's key.
bool HidesKey(std::string_view column) {
    return EqualsIgnoringAsciiCase(column, "rowid") || EqualsIgnoringAsciiCase(column, "oid") ||
           EqualsIgnoringAsciiCase(column, "_rowid_");
}

}  // namespace

NarrowLists NarrowSelectLists(std::string_view table, const std::vector<std::string>& columns,
                              const std::vector<std::string_view>& read) {
    // Empty lists tell the caller to read the whole row.
    if (columns.empty() || std::any_of(columns.begin(), columns.end(), HidesKey)) {
        return {};
    }
    NarrowLists lists;
    lists.outer =
        "k.zemorix_key as " + QuotedIdentifier(std::string(kKeyPrefix) + std::string(table));
    for (const std::string& column : columns) {
        // Example: columns {id, name, text} with read {"NAME"}: only name goes into the inner
        // list, and the outer list holds the key, null for id, k.name for name, and null for text.
        const bool isRead = std::any_of(read.begin(), read.end(), [&](std::string_view r) {
            return EqualsIgnoringAsciiCase(r, column);
        });
        if (isRead) {
            lists.inner += ", " + QuotedIdentifier(column);
        }
        lists.outer += ", ";
        lists.outer += isRead ? "k." + QuotedIdentifier(column) + " as " + QuotedIdentifier(column)
                              : "null as " + QuotedIdentifier(std::string(kLaterPrefix) + column);
    }
    if (table == "q_medicine") {
        const std::string key =
            "k.zemorix_key as " + QuotedIdentifier(std::string(kKeyPrefix) + "q_medicine");
        // The outer list starts with exactly `key`, since the table is q_medicine, so cutting that
        // off and putting the ranked key in front keeps the rest unchanged.
        lists.outerByDrugNameRank = "k.zemorix_key as " +
                                    QuotedIdentifier(std::string(kRankedKeyPrefix) + "q_medicine") +
                                    lists.outer.substr(key.size());
    }
    return lists;
}

std::optional<NarrowLayout> ReadNarrowLayout(const std::vector<std::string>& resultColumns) {
    if (resultColumns.empty()) {
        return std::nullopt;
    }
    NarrowLayout layout;
    const std::string& key = resultColumns.front();
    // "zemorix_key_by_name_rank " never starts with "zemorix_key " because an underscore follows
    // "key", so the order of these tests does not matter.
    if (key.starts_with(kKeyPrefix)) {
        layout.table = key.substr(kKeyPrefix.size());
    } else if (key == std::string(kRankedKeyPrefix) + "q_medicine") {
        layout.table = key.substr(kRankedKeyPrefix.size());
        layout.byDrugNameRank = true;
    } else {
        return std::nullopt;
    }
    for (size_t i = 1; i < resultColumns.size(); ++i) {
        const std::string& name = resultColumns[i];
        const bool later = name.starts_with(kLaterPrefix);
        layout.columns.push_back(later ? name.substr(kLaterPrefix.size()) : name);
        // The key is result column 0, so a read column at position k of `columns` sits at result
        // column k + 1.
        layout.at.push_back(later ? -1 : static_cast<int>(i));
    }
    return layout;
}

std::string LaterColumnQuery(std::string_view table, std::string_view column) {
    return "select " + QuotedIdentifier(column) + " from " + QuotedIdentifier(table) +
           " where rowid = ?1";
}

}  // namespace zemorix::store
