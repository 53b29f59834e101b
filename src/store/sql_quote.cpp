#include "store/sql_quote.h"

namespace zemorix::store {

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

ExactLike ExactLikeValue(std::string_view value) {
    if (value.find_first_of("%_") == std::string_view::npos) {
        return {SqlValue(value), ""};
    }
    constexpr char kEscape = '\\';
    std::string escaped;
    for (char c : value) {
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
