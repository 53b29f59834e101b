#pragma once

#include <string>
#include <vector>

#include "app/program.h"

namespace zemorix::fuzz {

// What must hold after every action, whatever the user did: parallel lists of the same length,
// tab captions that count their lists, no negative sizes, and a page that shows the record
// named on screen (checked against the databases themselves).
class Invariants {
  public:
    explicit Invariants(app::Program& program) : program_(program) {}

    // Remembers the page before an action.
    void BeforeAction();
    // The broken rules, each in a sentence; empty when all hold.
    std::vector<std::string> AfterAction() const;

  private:
    void CheckParallelLists(std::vector<std::string>& broken) const;
    void CheckTabCaptions(std::vector<std::string>& broken) const;
    void CheckGeometry(std::vector<std::string>& broken) const;
    void CheckPage(std::vector<std::string>& broken) const;
    void CheckPageName(std::vector<std::string>& broken) const;
    void CheckDrugPage(const std::string& page, std::vector<std::string>& broken) const;
    void CheckArticle(const std::string& page, std::vector<std::string>& broken) const;
    void CheckDiseaseSummary(const std::string& page, std::vector<std::string>& broken) const;
    void CheckDrugSummary(const std::string& page, std::vector<std::string>& broken) const;

    app::Program& program_;
    std::string pageBefore_;
};

}  // namespace zemorix::fuzz
