#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_databases.h"

namespace zemorix::shell {
namespace {

// The shared Combo1 click runs the branch of the module number in Text12, whatever else the
// slot holds.
TEST(SharedBranches, RunTheBranchOfTheModuleNumberOnly) {
    testing::LoadedForm loaded{testing::FixtureDatabases("disease")};
    Form1& f = *loaded.form;
    std::vector<int> ran;
    for (int module : {1, 2, 3}) {
        f.Combo1Branches.Register(module, [&ran, module] { ran.push_back(module); });
    }
    struct Case {
        const char* text12;
        std::vector<int> branches;
    };
    const Case cases[] = {
        {"1", {1}},
        {"3", {3}},
        {" 2", {2}},
        {"2x", {2}},
        {"0", {}},
        {"4", {}},
        {"", {}},
        {"x2", {}},
        {"2147483648", {}},
        {"99999999999999999999", {}},
        {"0000000000002", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text12);
        ran.clear();
        f.Text12.SetText(c.text12);
        f.Combo1.Click();
        EXPECT_EQ(ran, c.branches);
    }
}

}  // namespace
}  // namespace zemorix::shell
