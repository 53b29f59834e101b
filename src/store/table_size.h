#pragma once

#include <cstddef>
#include <string_view>

namespace zemorix::store {

class DatabaseConnection;

// A table of fewer rows than this (by its largest rowid) is given to the engine as its query
// text, not in a longer form (candidates from the character pairs, keys sorted first): there
// the engine reads every row sooner than it prepares the form. Process-wide; the tests of the
// forms set 0 so that their small fixtures take the forms.
void SetPlainBelowRows(size_t rows);
bool LargeForForms(long long largestRowid);

// The largest rowid of `table` (0 when it is empty); the largest integer when it cannot be read,
// so that a table of unknown size counts as large.
long long LargestRowid(const DatabaseConnection& connection, std::string_view table);

}  // namespace zemorix::store
