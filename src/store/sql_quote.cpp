/*
 * Prepares text for use in SQLite query strings. It can strip control bytes, double the quote
 * characters in values and identifiers, and escape the wildcards of `like` so that an exact
 * look-up finds only itself. ExactLikeValue escapes the wildcards before SqlValue doubles the
 * apostrophes, and QuotedExactLike wraps that result in quotes and adds the escape clause.
 */
#include "store/sql_quote.h"

namespace zemorix::store {

namespace {

// The length of the control character at `at` of `text`, or 0 when there is none.
size_t ControlAt(std::string_view text, size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F) {
        return 1;
    }
    // U+0080–U+009F: C2 80 … C2 9F in UTF-8.
    if (byte == 0xC2 && at + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[at + 1]);
        return next >= 0x80 && next <= 0x9F ? 2 : 0;
    }
    return 0;
}

}  // namespace

std::string WithoutControlCharacters(std::string sql) {
    size_t at = 0;
    // This scan finds the first control character, so a text with none is returned without
    // building a second string.
    while (at < sql.size() && ControlAt(sql, at) == 0) {
        ++at;
    }
    if (at == sql.size()) {
        return sql;
    }
    // The clean prefix is copied in one piece. Only the rest is copied byte by byte.
    std::string kept = sql.substr(0, at);
    while (at < sql.size()) {
        const size_t control = ControlAt(sql, at);
        if (control == 0) {
            kept += sql[at++];
        } else {
            // Skips one byte, or two for a C2 pair, so "a\x01b" becomes "ab".
            at += control;
        }
    }
    return kept;
}

std::string SqlValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        out += c;
        if (c == '\'') {
            out += '\'';
        }
    }
    return out;
}

std::string QuotedIdentifier(std::string_view identifier) {
    std::string quoted = "\"";
    for (const char c : identifier) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

ExactLike ExactLikeValue(std::string_view value) {
    // With no wildcard present, a backslash in the value is left as it is, because no escape
    // clause will follow.
    if (value.find_first_of("%_") == std::string_view::npos) {
        return {SqlValue(value), ""};
    }
    constexpr char kEscape = '\\';
    std::string escaped;
    for (char c : value) {
        // The escape character itself is escaped too. For example, "a\b_" becomes "a\\b\_".
        if (c == '%' || c == '_' || c == kEscape) {
            escaped += kEscape;
        }
        escaped += c;
    }
    return {SqlValue(escaped), " escape '\\'"};
}

std::string QuotedExactLike(std::string_view value) {
    const ExactLike like = ExactLikeValue(value);
    return "'" + like.text + "'" + like.escapeClause;
}

}  // namespace zemorix::store
