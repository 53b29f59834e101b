/*
 * Tests the fuzzer's invariant checks and its script quoting. For each fault case, a fresh program
 * is loaded over the drug fixture and the drug module is opened. The checks must report nothing
 * for an unchanged form, and then must report a fixed phrase once that case's fault has been
 * applied to the form. A second test sends seeded hostile texts through QuoteText and a script
 * driver's clipboard command, and expects each one to come back byte for byte.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "drive/script_driver.h"
#include "fuzz/hostile_text.h"
#include "fuzz/invariants.h"
#include "shell/html_fragments.h"
#include "test_databases.h"

namespace zemorix::fuzz {
namespace {

// Appends a newline to every report, so an empty list joins to "" and a search covers every
// report.
std::string Joined(const std::vector<std::string>& broken) {
    std::string all;
    for (const std::string& line : broken) {
        all += line + "\n";
    }
    return all;
}

// The fuzzer's checks hold on the program as it is, and each one sees the fault it is there
// to see.
TEST(FuzzChecks, EachCheckSeesItsFault) {
    struct Case {
        const char* what;
        std::function<void(shell::Form1&)> fault;
        const char* reported;
    };
    const Case cases[] = {
        {"a row missing beside List3", [](shell::Form1& f) { f.List3.AddItem("阿莫西林"); },
         "List3 has 1 rows, List4 0"},
        {"a manual id missing beside List6", [](shell::Form1& f) { f.List7.Clear(); },
         "in the drug module List6 has"},
        {"a tab caption that miscounts",
         [](shell::Form1& f) { f.Option2.SetCaption("相关药品(3)"); },
         "Option2 reads 相关药品(3) but List3 has 0 rows"},
        {"a negative width", [](shell::Form1& f) { f.List5.SetWidth(-15); },
         "Form1.List5 is -15 x"},
        {"the page of another drug's manual",
         [](shell::Form1& f) {
             f.List6.SetListIndex(1);
             f.Text17.SetText(f.List7.List(0));
             f.ShowHtmlPage(f.WebBrowser1, "another page");
         },
         "opened manual"},
        {"a row beside another drug's manual id",
         [](shell::Form1& f) {
             f.List7.Clear();
             // Gives List7 one copy of the open manual's id per List6 row: the lengths agree, but
             // row 1 then stands beside the wrong id.
             for (int i = f.List6.ListCount() - 1; i >= 0; --i) {
                 f.List7.AddItem(f.Text17.Text());
             }
             f.List6.SetListIndex(1);
             f.Text17.SetText(f.List7.List(1));
             f.ShowHtmlPage(f.WebBrowser1, "another page");
         },
         "stands beside manual"},
        {"the placeholder row over a drug's page",
         [](shell::Form1& f) {
             // Adds the placeholder to both lists, so their lengths still agree and only the shown
             // page is at fault.
             f.List6.AddItem(std::string(shell::NoRecordRow));
             f.List7.AddItem(std::string(shell::NoRecordRow));
             f.List6.SetListIndex(f.List6.ListCount() - 1);
             f.ShowHtmlPage(f.WebBrowser1, "a drug's page");
         },
         "shows another page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh program, so one case's fault cannot leak into the next.
        testing::LoadedForm loaded(testing::FixtureDatabases("drug"));
        shell::Form1& f = *loaded.form;
        f.Label3.UserClick();  // the drug module, with its first drug open
        // Several faults select row 1, so the drug list needs at least two rows.
        ASSERT_GT(f.List6.ListCount(), 1);
        Invariants checks(*loaded.program);
        checks.BeforeAction();
        // Brackets no action, so the checks must pass on the program as it is.
        EXPECT_EQ(Joined(checks.AfterAction()), "");
        checks.BeforeAction();
        c.fault(f);
        // The reports are joined again for the failure message, since the first joined copy is a
        // temporary.
        EXPECT_NE(Joined(checks.AfterAction()).find(c.reported), std::string::npos)
            << Joined(checks.AfterAction());
    }
}

// Every text passes through a script line unchanged.
TEST(FuzzChecks, QuotedTextsReadBackAsTheyWere) {
    // A fixed seed makes the 300 texts the same on every run.
    Random random(7);
    HostileText texts(random);
    testing::LoadedForm loaded(testing::FixtureDatabases("disease"));
    for (int i = 0; i < 300; ++i) {
        // The two given words are drawn from when making hostile texts.
        const std::string text = texts.Next({"肺炎", "0.9%氯化钠注射液"});
        std::ostringstream out;
        drive::ScriptDriver driver(*loaded.program, loaded.clipboard, loaded.windows, out);
        driver.RunLine("clipboard " + QuoteText(text));
        // Stops at the first text that does not read back unchanged.
        ASSERT_EQ(loaded.clipboard.Text(), text);
    }
}

}  // namespace
}  // namespace zemorix::fuzz
