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

}  // namespace zemorix::store
