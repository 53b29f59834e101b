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

QString MarkScript(const std::vector<std::string>& texts) {
    QString list = QStringLiteral("[");
    for (const std::string& text : texts) {
        list += (list.size() > 1 ? QStringLiteral(",") : QString()) +
                JsStringLiteral(QString::fromStdString(text));
    }
    list += QLatin1Char(']');
    // Latin letters are compared in lower case, every other character as it is, as the search
    // finds them; a text split over two elements of the page is not marked.
    static const QString kScript = QStringLiteral(R"JS(;(function (texts) {
 var body = document.body; if (!body) return 0;
 var old = body.querySelectorAll('mark[data-zemorix-hit]');
 for (var i = 0; i < old.length; ++i) old[i].replaceWith(document.createTextNode(old[i].textContent));
 body.normalize();
 var lower = function (s) { return s.replace(/[A-Z]/g, function (c) { return c.toLowerCase(); }); };
 var escape = function (s) { return s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'); };
 var parts = [];
 texts.forEach(function (t) {
  var words = lower(t).split(/[\s\u00a0\u3000]+/).filter(function (w) { return w.length > 0; });
  if (words.length) parts.push(words.map(escape).join('[\\s\\u00a0\\u3000]+'));
 });
 if (!parts.length) return 0;
 var pattern = new RegExp(parts.join('|'), 'g');
 var walker = document.createTreeWalker(body, NodeFilter.SHOW_TEXT, null);
 var nodes = [];
 for (var n = walker.nextNode(); n; n = walker.nextNode()) {
  var tag = n.parentNode && n.parentNode.nodeName;
  if (tag !== 'SCRIPT' && tag !== 'STYLE') nodes.push(n);
 }
 var count = 0, first = null;
 nodes.forEach(function (node) {
  var text = node.nodeValue, low = lower(text), m, at = 0, pieces = [];
  pattern.lastIndex = 0;
  while ((m = pattern.exec(low)) !== null) {
   if (m[0].length === 0) { pattern.lastIndex++; continue; }
   pieces.push([m.index, m.index + m[0].length]);
  }
  if (!pieces.length) return;
  var fragment = document.createDocumentFragment();
  pieces.forEach(function (p) {
   if (p[0] > at) fragment.appendChild(document.createTextNode(text.slice(at, p[0])));
   var mark = document.createElement('mark');
   mark.setAttribute('data-zemorix-hit', '');
   mark.style.background = '#ffe24d'; mark.style.color = '#000';
   mark.textContent = text.slice(p[0], p[1]);
   fragment.appendChild(mark);
   if (!first) first = mark;
   ++count; at = p[1];
  });
  if (at < text.length) fragment.appendChild(document.createTextNode(text.slice(at)));
  node.parentNode.replaceChild(fragment, node);
 });
 if (first) first.scrollIntoView({block: 'center'});
 return count;
}))JS");
    return kScript + QLatin1Char('(') + list + QStringLiteral(");");
}

}  // namespace zemorix::desktop
