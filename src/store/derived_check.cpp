/*
 * Works out, off the calling thread, which derived tables of a database file still match their
 * sources. It does this through a second read-only connection to the same path. The answer is a
 * shared future, so every waiter reads the same one.
 */
#include "store/derived_check.h"

#include <exception>

#include "store/initial_list.h"
#include "store/list_copy.h"
#include "store/read_only_vfs.h"
#include "store/search_grams.h"
#include "store/sqlite_handles.h"

namespace zemorix::store {

std::shared_future<DerivedTablesCurrent> CheckDerivedTablesInBackground(const std::string& path) {
    // A thread of its own is forced. The path is copied into the lambda because the caller's
    // reference need not outlive it.
    return std::async(std::launch::async,
                      [path] {
                          // Every field starts false or empty, so a failed open or a thrown
                          // exception reports every table as not current.
                          DerivedTablesCurrent current;
                          try {
                              // Opened as the program's own connection is, so that it sees
                              // the same rows (a journal beside the file read, not applied).
                              SqliteHandle db;
                              if (OpenReadOnly(path, db) == SQLITE_OK) {
                                  current.searchGrams = SearchGramsCurrent(db.get());
                                  current.initialList = InitialListCurrent(db.get());
                                  for (const ListCopy& copy : ListCopies()) {
                                      if (ListCopyCurrent(db.get(), copy)) {
                                          current.listCopies.emplace_back(copy.source);
                                      }
                                  }
                              }
                          } catch (const std::exception&) {
                          }
                          return current;
                      })
        .share();
}

}  // namespace zemorix::store
