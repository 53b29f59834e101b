#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/shared_store.h"

namespace zemorix::prescription {

// The page of a whole prescription: every pair of its drugs looked up in the tables the
// compatibility window reads for one pair, with the same section texts. The pairs with
// a recorded interaction come first, then each drug's package-insert interaction texts (an
// insert that an earlier drug's name matched is not repeated), then the pairs that the
// database holds nothing about, named as such: no record never reads as compatible.
class InteractionCheck {
  public:
    explicit InteractionCheck(shell::SharedStore& store) : store_(store) {}

    // `drugs`: the names as they are looked up (no blanks around them, each once).
    std::string Page(const std::vector<std::string>& drugs);

  private:
    // A recorded pair with its text.
    struct Record {
        std::string m1;
        std::string m2;
        std::string content;
    };
    // A package insert: its row and its name.
    struct Insert {
        std::string row;
        std::string name;
    };
    // Every recorded pair that has a text, in the table's order; read at the first check.
    const std::vector<Record>& Records();
    // Every insert's name, in the table's order; read at the first check.
    const std::vector<Insert>& Inserts();
    // The interaction sections of the inserts whose names hold a drug's name, each once.
    std::string InsertSections(const std::vector<std::string>& drugs);

    shell::SharedStore& store_;
    std::optional<std::vector<Record>> records_;
    std::optional<std::vector<Insert>> inserts_;
};

// Shown for a pair the database holds no interaction for.
inline constexpr const char* kNoRecord =
    "本数据库中无此两药的配伍记录。无记录不等于可以合用，请结合临床判断。";
// Shown under a prescription of one drug: there is no pair yet.
inline constexpr const char* kOneDrug =
    "处方中只有一种药品：请再加入药品，以查看两药之间的配伍记录。";

}  // namespace zemorix::prescription
