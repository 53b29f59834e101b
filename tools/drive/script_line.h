#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zemorix::drive {

// One command line split into its words; the TEXT argument of type/clipboard is the rest of
// the line after one blank, or a double-quoted string with escapes.
struct ScriptLine {
    std::string command;
    std::vector<std::string> words;  // the words after the command
    std::string rest;                // everything after the command and one blank
};

ScriptLine SplitLine(const std::string& line);

// The TEXT argument: a double-quoted string is unescaped (\" \\ \n \r \t \uXXXX), anything
// else is taken as it stands. Empty optional for a malformed quoted string.
std::optional<std::string> ParseTextArgument(const std::string& text);

// A control reference "Text1", "Form2.Text2", "Label3(1)": window and control name.
struct ControlRef {
    std::string window;   // "Form1" when not given
    std::string control;  // with its index, as "Label3(1)"
    bool explicitWindow = false;
};
ControlRef ParseControlRef(const std::string& word);

}  // namespace zemorix::drive
