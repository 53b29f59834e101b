#pragma once

#include <future>
#include <string>

namespace zemorix::store {

// Whether the search's character pairs of the database file at `path` still match its rows,
// worked out on a thread of its own through a connection of its own: the check reads every
// paired text (tens of milliseconds at a real reference's size), which start-up should not
// wait for. False when the file cannot be read so, or when anything does not match.
std::shared_future<bool> CheckSearchGramsInBackground(const std::string& path);

}  // namespace zemorix::store
