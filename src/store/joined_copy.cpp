/*
 * Rewrites a join query of one fixed shape so that each of its two tables whose list copy is
 * current and holds every column the join names of it is read from that copy under the table's own
 * name. The text is cut at literal markers with Before and Split, every column reference must be
 * TABLE.COLUMN of one of the two tables, and the FROM list is rebuilt table by table. Any
 * deviation from the shape returns "", and the caller then runs the original text.
 */
#include "store/joined_copy.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "store/ascii_case.h"
#include "store/database_connection.h"
#include "store/list_copy.h"

namespace zemorix::store {
namespace {

// An unquoted name of ASCII letters, digits and underscores not starting with a digit; spaces are
// refused, so "A.X, B.Y" fails on " B" and the whole rewrite is dropped.
bool Identifier(std::string_view text) {
    if (text.empty() || (text.front() >= '0' && text.front() <= '9')) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

struct Qualified {
    std::string_view table;
    std::string_view column;
};

// "TABLE.COLUMN", nothing around it.
std::optional<Qualified> QualifiedColumn(std::string_view text) {
    // Only the first dot splits: "A.B.C" gives column "B.C", which Identifier then rejects.
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    const Qualified named{text.substr(0, dot), text.substr(dot + 1)};
    if (!Identifier(named.table) || !Identifier(named.column)) {
        return std::nullopt;
    }
    return named;
}

// What stands in `text` before the first `mark`; `text` then holds what follows it.
std::optional<std::string_view> Before(std::string_view& text, std::string_view mark) {
    const size_t at = text.find(mark);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view before = text.substr(0, at);
    text.remove_prefix(at + mark.size());
    return before;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    // "a,,b" gives "a", "", "b", and an empty text gives one empty part; Identifier rejects empty
    // parts later.
    for (size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator)) {
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    parts.push_back(text);
    return parts;
}

}  // namespace

std::string JoinedFromCopies(const DatabaseConnection& connection, std::string_view sql) {
    constexpr std::string_view kOpening = "select * from (select ";
    if (sql.substr(0, kOpening.size()) != kOpening) {
        return "";
    }
    std::string_view rest = sql.substr(kOpening.size());
    // Each Before consumes through its mark, so the marks must come in this order. Example:
    // "select * from (select A.X,B.Y from A,B where A.K=B.L)x>1" gives columns "A.X,B.Y", tables
    // "A,B", join "A.K=B.L" and rest "x>1".
    const std::optional<std::string_view> columns = Before(rest, " from ");
    const std::optional<std::string_view> tables = Before(rest, " where ");
    const std::optional<std::string_view> join = Before(rest, ")");
    if (!columns || !tables || !join) {
        return "";
    }
    // `rest` is the outer condition: it names only the inner select's columns, which keep their
    // names, and passes as written.
    const std::vector<std::string_view> joined = Split(*tables, ',');
    // "A,a" is refused as a duplicate, since the names are compared ignoring ASCII case.
    if (joined.size() != 2 || !Identifier(joined[0]) || !Identifier(joined[1]) ||
        EqualsIgnoringAsciiCase(joined[0], joined[1])) {
        return "";
    }
    std::vector<Qualified> named;
    std::vector<std::string_view> parts = Split(*columns, ',');
    const std::vector<std::string_view> sides = Split(*join, '=');
    if (sides.size() != 2) {
        return "";
    }
    // The join's two sides are checked with the selected columns, so `named` holds every column
    // that the text uses of either table.
    parts.insert(parts.end(), sides.begin(), sides.end());
    for (std::string_view part : parts) {
        const std::optional<Qualified> column = QualifiedColumn(part);
        // The table match here is byte for byte, unlike the case-insensitive duplicate check
        // above.
        if (!column || (column->table != joined[0] && column->table != joined[1])) {
            return "";
        }
        named.push_back(*column);
    }

    std::string from;
    bool copied = false;
    // Each table is decided on its own: one may be read from its copy while the other stays as
    // written.
    for (std::string_view table : joined) {
        const ListCopy* copy = FindListCopy(table);
        // ListCopyCurrent comes last in the conjunction, so it is asked only when the copy exists
        // and holds every named column.
        const bool holds =
            copy != nullptr &&
            std::all_of(named.begin(), named.end(),
                        [&](const Qualified& column) {
                            return column.table != table ||
                                   std::any_of(copy->columns.begin(), copy->columns.end(),
                                               [&](std::string_view held) {
                                                   return EqualsIgnoringAsciiCase(held,
                                                                                  column.column);
                                               });
                        }) &&
            connection.ListCopyCurrent(table);
        // For example "drug_list as q_medicine,A": the alias keeps the table's name, so the
        // qualified columns in the select and the join still resolve.
        from +=
            (from.empty() ? "" : ",") +
            (holds ? std::string(copy->copy) + " as " + std::string(table) : std::string(table));
        copied = copied || holds;
    }
    // With no copy used, the rewrite would equal the input, so "" tells the caller to run the text
    // itself.
    if (!copied) {
        return "";
    }
    // Rebuilt from the same pieces, so only the FROM list differs from the input.
    return std::string(kOpening) + std::string(*columns) + " from " + from + " where " +
           std::string(*join) + ")" + std::string(rest);
}

}  // namespace zemorix::store
