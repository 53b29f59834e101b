#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text rules shared by the search entry, the keyword search and the related-terms panel.
namespace zemorix::search {

// True when the text holds "[", "]" or "'": the search entries refuse such text by emptying
// themselves.
bool HasRefusedCharacter(std::string_view text);

// The text without leading and trailing ASCII spaces; every other blank (a tab, the
// full-width space) stays part of it.
std::string TrimAsciiSpaces(std::string_view text);

// The search key of an entry: its text up to, not including, the first "(" (all of it when
// there is none). "阿莫西林胶囊(安莫欣)" searches for the generic name alone.
std::string KeyBeforeBracket(std::string_view entry);

// How a drug row reads in a list: name + "(" + brand + ")", or the name alone when the brand
// is empty.
std::string DrugDisplayText(const std::string& name, const std::string& brand);

// The items of the related-terms panel for a related-terms text: a leading "|" is dropped,
// the rest is cut at every "|"; two adjacent bars give an empty item, a bar at the very end
// gives none, and an empty text gives one empty item. An empty first item reads "无关联查询".
// Terms are neither trimmed nor de-duplicated.
std::vector<std::string> RelatedTermItems(std::string_view terms);

}  // namespace zemorix::search
