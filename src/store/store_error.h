#pragma once

#include <stdexcept>
#include <string>

namespace zemorix::store {

// A query the engine refused or could not finish; carries the engine's own message.
class QueryError : public std::runtime_error {
  public:
    explicit QueryError(const std::string& message) : std::runtime_error(message) {}
};

// A database that cannot be opened at start-up; the message names the file and the cause.
class StartupError : public std::runtime_error {
  public:
    explicit StartupError(const std::string& message, bool originalFile = false)
        : std::runtime_error(message), originalFile_(originalFile) {}

    // The file is an original Access (Jet) database, still to be imported.
    bool OriginalFile() const { return originalFile_; }

  private:
    bool originalFile_;
};

}  // namespace zemorix::store
