#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace zemorix::drive {

// A script line the driver cannot understand; ends the run with status 2.
class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One command line, read word by word. Words are separated by exactly one blank: an empty
// word (two blanks, a blank at the end) or any other white space inside a word is an error,
// so that a line never means something other than what it says.
class ScriptLine {
  public:
    explicit ScriptLine(std::string text);

    const std::string& Command() const { return command_; }
    // The next word; throws ScriptError naming `what` when there is none.
    std::string Word(const char* what);
    bool AtEnd() const { return !more_; }
    // Everything after the next blank, taken as it stands (TEXT, KEY); throws when the line
    // ends before that blank.
    std::string Rest(const char* what);
    // Throws ScriptError when words are left over.
    void ExpectEnd() const;

  private:
    std::string text_;
    std::string command_;
    size_t next_ = 0;    // where the next word starts, after its blank
    bool more_ = false;  // a blank followed the last word read
};

// The TEXT argument: a double-quoted string is unescaped (\" \\ \n \r \t \uXXXX, with
// surrogate pairs for characters beyond U+FFFF), anything else is taken as it stands.
// Empty optional for a malformed quoted string.
std::optional<std::string> ParseTextArgument(const std::string& text);

// A whole word read as a number; throws ScriptError otherwise.
int ParseNumber(const std::string& word);
// The TEXT argument, unescaped; throws ScriptError when its quotes are malformed.
std::string ParseText(const std::string& rest);

// A control reference "Text1", "Form2.Text2", "Label3(1)": window and control name.
struct ControlRef {
    std::string window;   // "Form1" when not given
    std::string control;  // with its index, as "Label3(1)"
    bool explicitWindow = false;
};
ControlRef ParseControlRef(const std::string& word);

}  // namespace zemorix::drive
