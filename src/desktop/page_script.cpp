#include "desktop/page_script.h"

namespace zemorix::desktop {

QString JsStringLiteral(const QString& text) {
    QString literal;
    literal.reserve(text.size() + text.size() / 8 + 2);
    literal += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'"':
                literal += QLatin1String("\\\"");
                break;
            case u'\\':
                literal += QLatin1String("\\\\");
                break;
            case u'\n':
                literal += QLatin1String("\\n");
                break;
            case u'\r':
                literal += QLatin1String("\\r");
                break;
            case u'\t':
                literal += QLatin1String("\\t");
                break;
            default:
                // Control characters, and the line and paragraph separators that end a line
                // in older script engines, as \uXXXX.
                if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029) {
                    literal += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                } else {
                    literal += c;
                }
                break;
        }
    }
    literal += QLatin1Char('"');
    return literal;
}

QString DocumentWriteScript(const std::string& page) {
    return QStringLiteral("document.open(); document.write(") +
           JsStringLiteral(QString::fromStdString(page)) + QStringLiteral("); document.close();");
}

QString ReadingStyleSheet() {
    return QStringLiteral(
        "body { line-height: 1.6; max-width: 44em; margin: 8px auto; padding: 0 12px; }");
}

QString ReadingStyleScript() {
    return QStringLiteral(
               "(function () {"
               " if (document.getElementById('zemorix-reading')) return;"
               " var root = document.head || document.documentElement;"
               " if (!root) return;"
               " var style = document.createElement('style');"
               " style.id = 'zemorix-reading';"
               " style.textContent = ") +
           JsStringLiteral(ReadingStyleSheet()) +
           QStringLiteral(
               ";"
               " root.appendChild(style);"
               "})();");
}

QString PrintHeaderScript(const QString& line) {
    // Set as text, never parsed: a title is data, whatever characters it holds.
    return QStringLiteral(
               "(function () {"
               " var old = document.getElementById('zemorix-print-header');"
               " if (old) old.remove();"
               " if (!document.body) return false;"
               " if (!document.getElementById('zemorix-print-style')) {"
               "  var style = document.createElement('style');"
               "  style.id = 'zemorix-print-style';"
               "  style.textContent = '#zemorix-print-header { display: none }"
               " @media print { #zemorix-print-header { display: block; font-family: 宋体;"
               " font-size: 10pt; border-bottom: 0.5pt solid black; padding-bottom: 4pt;"
               " margin-bottom: 12pt } }';"
               "  (document.head || document.documentElement).appendChild(style);"
               " }"
               " var header = document.createElement('div');"
               " header.id = 'zemorix-print-header';"
               " header.textContent = ") +
           JsStringLiteral(line) +
           QStringLiteral(
               ";"
               " document.body.insertBefore(header, document.body.firstChild);"
               " return true;"
               "})();");
}

QString PrintHeaderRemovalScript() {
    return QStringLiteral(
        "(function () {"
        " for (var id of ['zemorix-print-header', 'zemorix-print-style']) {"
        "  var element = document.getElementById(id);"
        "  if (element) element.remove();"
        " }"
        "})();");
}

QString ScrollPagesScript(int pages) {
    // A screenful less a little, so that the line at the edge stays in sight.
    return QStringLiteral(
               "window.scrollBy(0, %1 * Math.max(window.innerHeight - 40, 20)); window.scrollY;")
        .arg(pages);
}

QString ScrollToScript(int top) {
    return QStringLiteral("window.scrollTo(0, %1);").arg(top);
}

}  // namespace zemorix::desktop
