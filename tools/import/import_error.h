#pragma once

#include <stdexcept>
#include <string>

namespace zemorix::import {

// An import that cannot go on. It carries the message twice: the program's users read Chinese,
// and the people who install it for them often read English.
class ImportError : public std::runtime_error {
  public:
    ImportError(std::string chinese, std::string english)
        : std::runtime_error(english), chinese_(std::move(chinese)), english_(std::move(english)) {}

    const std::string& chinese() const { return chinese_; }
    const std::string& english() const { return english_; }

  private:
    std::string chinese_;
    std::string english_;
};

}  // namespace zemorix::import
