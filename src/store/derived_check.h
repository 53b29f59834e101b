#pragma once

#include <future>
#include <string>
#include <vector>

namespace zemorix::store {

// Which derived tables of a database file still match the rows they were built from.
struct DerivedTablesCurrent {
    bool searchGrams = false;             // search_gram
    bool initialList = false;             // initial_list
    std::vector<std::string> listCopies;  // the current ones of store/list_copy.h, by source
};

// Works out DerivedTablesCurrent for the database file at `path` on a thread of its own, through
// a connection of its own: the checks read every source text (tens of milliseconds at a real
// reference's size), which start-up should not wait for. A table is false when the file cannot
// be read so, or when anything does not match.
std::shared_future<DerivedTablesCurrent> CheckDerivedTablesInBackground(const std::string& path);

}  // namespace zemorix::store
