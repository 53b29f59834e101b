#pragma once

#include <QString>
#include <string>
#include <vector>

namespace zemorix::desktop {

// `text` as a JavaScript string literal in double quotes: every character that could end the
// literal or the script line is escaped, the rest is kept as it is.
QString JsStringLiteral(const QString& text);

// The script that replaces the blank document's content by `page`: document.open(), then one
// document.write() of the whole text, then document.close(). The model's page is the written text
// alone; the view closes the document so that no parser is left running in it: a navigation that
// the page starts (a link, a refresh), refused as it is, would otherwise abort that parser, and
// the engine ignores every later open() and write() of a document whose parser was aborted.
QString DocumentWriteScript(const std::string& page);

// The view's reading style: lines spaced for reading (the Song faces' own line height lets
// lines touch) and a measure that keeps lines short enough to follow on a wide window. It goes
// into the head of the document; the page's text and its own inline styles stay as written.
QString ReadingStyleSheet();
// The script that puts the reading style into the current document, once.
QString ReadingStyleScript();

// The script that puts `line` at the top of the page for printing only (on screen it never
// shows), in place of one put there before; its value is false when the page has no body.
QString PrintHeaderScript(const QString& line);
// The script that takes the printing line out of the page again.
QString PrintHeaderRemovalScript();

// The script that scrolls the page by `pages` screenfuls (negative: up).
QString ScrollPagesScript(int pages);
// The script that shows the page from `top` (its pixels) down; a page just written from its
// first line (top 0).
QString ScrollToScript(int top);
// Highlights every occurrence of each text in the page (Latin letters in either case; a blank
// in a text stands for any run of blanks), as finding in the page does, and shows the page from
// the first occurrence; the page's earlier highlights go first. Evaluates to the count.
QString MarkScript(const std::vector<std::string>& texts);

}  // namespace zemorix::desktop
