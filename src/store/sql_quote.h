#pragma once

#include <string>
#include <string_view>

namespace zemorix::store {

// The value as it may stand between the single quotes of a query text: every ' doubled, so
// a name with an apostrophe is found instead of breaking the query. A text without ' comes
// back unchanged.
std::string SqlValue(std::string_view value);

}  // namespace zemorix::store
