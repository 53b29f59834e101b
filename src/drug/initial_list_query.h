#pragma once

#include <string>
#include <string_view>

namespace zemorix::drug {

// The drug list of an initial: every drug with a package insert whose pinyin initials begin
// with `initials` (quoted for the literal), by name in PINYIN order. The text that SqlText and
// the trace show.
std::string InitialListText(std::string_view quotedInitials);

// The same rows in the same order from the rows of the join ready in initial_list (the store's
// initial_list.h), sorted by the names' ranks. Only for a connection whose InitialListCurrent().
std::string InitialListFromCopy(std::string_view quotedInitials);

}  // namespace zemorix::drug
