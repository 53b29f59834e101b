#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zemorix::store {

// A journal or log beside a database that cannot be read as SQLite would read it.
class OverlayError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The committed state of a database file whose last write did not finish: a rollback journal
// left by an interrupted transaction holds the pages as they were before it, and a write-ahead
// log holds committed pages not yet copied into the file. Reading the file through the overlay
// gives the rows SQLite would show after rolling back or copying the log back, without
// writing anything.
struct PageOverlay {
    struct Page {
        size_t source;         // index into `sources`
        std::uint64_t offset;  // where the page's bytes start in that file
    };

    std::vector<std::string> sources;  // the journal and the log that pages come from
    std::uint32_t pageSize = 0;
    std::uint64_t size = 0;               // the database's size in bytes as overlaid
    std::map<std::uint32_t, Page> pages;  // by page number, counted from 1
};

// Reads the rollback journal ("-journal") and the write-ahead log ("-wal") beside the
// database at `path`, whose file holds `fileSize` bytes. Empty when neither holds anything to
// apply: the file alone is the committed state. Throws OverlayError when one of them cannot be
// read.
std::optional<PageOverlay> ReadPageOverlay(const std::string& path, std::uint64_t fileSize);

}  // namespace zemorix::store
