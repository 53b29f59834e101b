#pragma once

#include <string>
#include <string_view>

namespace zemorix::forms {

// The text a user's typing or pasting gives an entry: `utf8` without NUL and the other control
// characters (U+0000–U+001F, U+007F–U+009F), which no keyboard or input method produces in a
// one-line entry and which would cut a query short. Everything else stays as it is, in order.
std::string TypedText(std::string_view utf8);

}  // namespace zemorix::forms
