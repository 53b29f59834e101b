#include "search/search_text.h"

namespace zemorix::search {

bool HasRefusedCharacter(std::string_view text) {
    // None of the three bytes occurs inside a multi-byte UTF-8 character.
    return text.find_first_of("[]'") != std::string_view::npos;
}

std::string TrimAsciiSpaces(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string KeyBeforeBracket(std::string_view entry) {
    return std::string(entry.substr(0, entry.find('(')));
}

std::string DrugDisplayText(const std::string& name, const std::string& brand) {
    return brand.empty() ? name : name + "(" + brand + ")";
}

std::vector<std::string> RelatedTermItems(std::string_view terms) {
    if (!terms.empty() && terms.front() == '|') {
        terms.remove_prefix(1);
    }
    std::vector<std::string> items;
    for (;;) {
        const size_t bar = terms.find('|');
        if (bar == std::string_view::npos) {
            break;
        }
        items.emplace_back(terms.substr(0, bar));
        terms.remove_prefix(bar + 1);
    }
    // What follows the last bar is a term unless it is empty; a text without any bar is
    // always one item, even when empty.
    if (!terms.empty() || items.empty()) {
        items.emplace_back(terms);
    }
    if (items.front().empty()) {
        items.front() = "无关联查询";
    }
    return items;
}

}  // namespace zemorix::search
