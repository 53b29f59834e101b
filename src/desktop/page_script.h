#pragma once

#include <QString>
#include <string>

namespace zemorix::desktop {

// `text` as a JavaScript string literal in double quotes: every character that could end the
// literal or the script line is escaped, the rest is kept as it is.
QString JsStringLiteral(const QString& text);

// The script that replaces the blank document's content by `page`: document.open(), then one
// document.write() of the whole text. The document is not closed, as the pages expect.
QString DocumentWriteScript(const std::string& page);

}  // namespace zemorix::desktop
