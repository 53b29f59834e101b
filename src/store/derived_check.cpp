#include "store/derived_check.h"

#include <exception>

#include "store/read_only_vfs.h"
#include "store/search_grams.h"
#include "store/sqlite_handles.h"

namespace zemorix::store {

std::shared_future<bool> CheckSearchGramsInBackground(const std::string& path) {
    return std::async(std::launch::async,
                      [path] {
                          try {
                              // Opened as the program's own connection is, so that it sees
                              // the same rows (a journal beside the file read, not applied).
                              SqliteHandle db;
                              return OpenReadOnly(path, db) == SQLITE_OK &&
                                     SearchGramsCurrent(db.get());
                          } catch (const std::exception&) {
                              return false;
                          }
                      })
        .share();
}

}  // namespace zemorix::store
