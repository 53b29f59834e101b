#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "drive/script_driver.h"
#include "test_databases.h"

namespace zemorix::drive {
namespace {

class Driver : public ::testing::Test {
  protected:
    // Runs a script; returns the exit status, with the output and the error text kept.
    int Run(const std::string& script) {
        std::ostringstream out;
        std::ostringstream err;
        ScriptDriver driver(*loaded.program, loaded.clipboard, loaded.windows, out);
        std::istringstream in(script);
        const int status = driver.Run(in, err);
        output = out.str();
        errors = err.str();
        return status;
    }

    testing::LoadedForm loaded{testing::FixtureDatabases("disease")};
    shell::Form1& f = *loaded.form;
    std::string output;
    std::string errors;
};

// Every line either means exactly what it says or ends the run with status 2 and does
// nothing: no extra words, no other white space between words, no empty words.
TEST_F(Driver, LinesThatSayMoreOrLessThanACommandAreRefused) {
    const char* refused[] = {
        "click Label1 now",
        "click  Label1",
        "click Label1 ",
        "click\tLabel1",
        "print Text12 Text13",
        "print",
        "select List6 0 1",
        "select List6 +1",
        "minimize now",
        "restore 1",
        "close Form1 now",
        "trace sql on please",
        "resize 9000",
        "resize 9000 9000 1",
        "press Picture3 middle",
        "press Picture3 left right",
        "type Text1\tabc",
        "type  Text1 abc",
        "type Text1",
        "type Text1 \"a\"b\"",
        "type Text1 \"a\\\"",
        "type Text1 \"\\x41\"",
        "type Text1 \"\\uD800\"",
        "type Text1 \"\\uDE00\\uD83D\"",
        "key Text1 Enter ",
        "key Text1 ab",
        "key Text1 \xE4\xB8",
        "key Text1 \xC0\x80",
        "key Text1",
        "clipboard",
        " click Label1",
    };
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        f.Text1.SetText("before");
        EXPECT_EQ(Run(std::string("print Text12\n") + line + "\n"), 2);
        EXPECT_NE(errors.find("line 2: "), std::string::npos) << errors;
        EXPECT_NE(errors.find(line), std::string::npos) << errors;
        EXPECT_EQ(f.Text1.Text(), "before");
        EXPECT_EQ(f.Text12.Text(), "0");
    }
}

// TEXT is the rest of the line after one blank, as it stands, or a quoted string.
TEST_F(Driver, TypedTextIsTheRestOfTheLineAfterOneBlank) {
    const std::pair<const char*, std::string> cases[] = {
        {"type Text1 abc", "abc"},
        {"type Text1  two blanks ", " two blanks "},
        {"type Text1 a\tb", "ab"},
        {"type Text1 ", ""},
        {"type Text1 \"\"", ""},
        {"type Text1 \"x", "\"x"},
        {"type Text1 \" \\\"q\\\" \\\\ \\n\\r\\t\\u4E2D\\uD83D\\uDE00 \"",
         " \"q\" \\ 中\xF0\x9F\x98\x80 "},
        // Control characters are dropped, as the desktop's entries drop them.
        {"type Text1 \"感\\u0000冒\\u001B\\u007F\\u0085药\"", "感冒药"},
        {"type Text1 %_", "%_"},
    };
    for (const auto& [line, text] : cases) {
        SCOPED_TRACE(line);
        f.Text1.SetText("before");
        ASSERT_EQ(Run(std::string(line) + "\n"), 0) << errors;
        EXPECT_EQ(f.Text1.Text(), text);
    }
    // Blank lines, blank-only lines, comments and CR LF line ends are fine.
    EXPECT_EQ(Run("\n   \n\t\n# note\nprint Text12\r\n"), 0) << errors;
    EXPECT_EQ(output, "Text12 = 0\n");
}

// Keys arrive as the desktop view delivers them: the Windows key codes in KeyDown, and
// KeyPress for the keys that type a character.
TEST_F(Driver, KeysRaiseTheEventsTheDesktopRaises) {
    std::vector<std::string> events;
    f.Text1.KeyDown = [&](int& code) { events.push_back("down " + std::to_string(code)); };
    f.Text1.KeyPress = [&](int& code) { events.push_back("press " + std::to_string(code)); };
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Enter", {"down 13", "press 13"}},
        {"Space", {"down 32", "press 32"}},
        {"Escape", {"down 27", "press 27"}},
        {"Backspace", {"down 8", "press 8"}},
        {"Tab", {}},
        {"Up", {"down 38"}},
        {"Down", {"down 40"}},
        {"Left", {"down 37"}},
        {"Right", {"down 39"}},
        {"PageUp", {"down 33"}},
        {"PageDown", {"down 34"}},
        {"Home", {"down 36"}},
        {"End", {"down 35"}},
        {"Delete", {"down 46"}},
        {"a", {"press 97"}},
        {" ", {"press 32"}},
        {"'", {"press 39"}},
        {"中", {"press 20013"}},
        {"\xF0\x9F\x98\x80", {"press 128512"}},
    };
    for (const auto& [key, expected] : cases) {
        SCOPED_TRACE(key);
        events.clear();
        ASSERT_EQ(Run(std::string("key Text1 ") + key + "\n"), 0) << errors;
        EXPECT_EQ(events, expected);
    }
    // Tab goes round the window's Tab ring as the desktop's does: the entries, the search
    // button and the link in the bottom panel in screen order, never the page. Enter on the button
    // that Tab reached clicks it; on a button that the program focused by itself it is a key like
    // any other.
    const auto clicks = std::make_shared<int>(0);
    auto& form2 = loaded.program->Form2();
    const auto search = form2.Picture3.Click;
    form2.Picture3.Click = [clicks, search] {
        ++*clicks;
        search();
    };
    ASSERT_EQ(Run("click Label5\nkey Form2.Text2 Tab\nprint Focus\nkey Form2.Text3 Tab\n"
                  "print Focus\nkey Form2.Picture3 Enter\nkey Form2.Picture3 Tab\nprint Focus\n"
                  "key Form2.Label4 Tab\nprint Focus\n"),
              0)
        << errors;
    EXPECT_EQ(output,
              "Focus = Form2.Text3\nFocus = Form2.Picture3\nFocus = Form2.Label4\n"
              "Focus = Form2.Text2\n");
    EXPECT_EQ(*clicks, 1);
    form2.SetFocus(form2.Picture3);
    ASSERT_EQ(Run("key Form2.Picture3 Enter\n"), 0) << errors;
    EXPECT_EQ(*clicks, 1);
}

// In a list the arrow and paging keys move the selection as the desktop's list does, and a
// click on a row gives the list the focus first.
TEST_F(Driver, ListKeysMoveTheSelectionAndARowClickTakesTheFocus) {
    ASSERT_EQ(Run("click Label1\nprint List6.ListIndex\n"), 0) << errors;
    ASSERT_EQ(output, "List6.ListIndex = 0\n");
    const std::pair<const char*, int> keys[] = {
        {"Down", 1}, {"Down", 1}, {"Up", 0},       {"Up", 0},
        {"End", 1},  {"Home", 0}, {"PageDown", 1}, {"PageUp", 0},
    };
    for (const auto& [key, index] : keys) {
        SCOPED_TRACE(key);
        ASSERT_EQ(Run(std::string("key List6 ") + key + "\n"), 0) << errors;
        EXPECT_EQ(f.List6.ListIndex(), index);
    }
    ASSERT_EQ(Run("focus Text1\nselect List6 1\nprint Focus\n"), 0) << errors;
    EXPECT_EQ(output, "Focus = Form1.List6\n");
    EXPECT_EQ(f.List6.ListIndex(), 1);
}

}  // namespace
}  // namespace zemorix::drive
