/*
 * Builds the JavaScript source the views run in a page: a string-literal escaper the other
 * builders share, the document writer, the reading style, the print header and its removal,
 * scrolling, and highlighting of found text. Every piece of program text put into a script goes
 * through JsStringLiteral, so it stays a string value. The scripts that report something (the
 * scroll position, the header's success, the count of occurrences) give it as their final value.
 */
#include "desktop/page_script.h"

namespace zemorix::desktop {

// Example: a"b followed by a newline becomes "a\"b\n" in quotes. The reserve allows an eighth more
// for escapes plus the two quotes; it only sizes the buffer.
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

// The page is read as UTF-8 and written in a single call.
QString DocumentWriteScript(const std::string& page) {
    return QStringLiteral("document.open(); document.write(") +
           JsStringLiteral(QString::fromStdString(page)) + QStringLiteral("); document.close();");
}

QString ReadingStyleSheet() {
    return QStringLiteral(
        "body { line-height: 1.6; max-width: 44em; margin: 8px auto; padding: 0 12px; }");
}

// The id check makes a second run do nothing; the style goes into the head, or into the root
// element when there is no head, and nowhere when there is neither.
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

// Removing the old header first keeps at most one in the page; the style element is added only
// once. The header is hidden on screen and shown only for print media.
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

// Removes both the header and its style; either may already be absent.
QString PrintHeaderRemovalScript() {
    return QStringLiteral(
        "(function () {"
        " for (var id of ['zemorix-print-header', 'zemorix-print-style']) {"
        "  var element = document.getElementById(id);"
        "  if (element) element.remove();"
        " }"
        "})();");
}

// Example: pages 2 with a window 800 px high scrolls 2 × 760 = 1520 px; the 20 px floor applies
// when the window is under 60 px high. The script's value is window.scrollY after the scroll.
QString ScrollPagesScript(int pages) {
    // A screenful less a little, so that the line at the edge stays in sight.
    return QStringLiteral(
               "window.scrollBy(0, %1 * Math.max(window.innerHeight - 40, 20)); window.scrollY;")
        .arg(pages);
}

QString ScrollToScript(int top) {
    return QStringLiteral("window.scrollTo(0, %1);").arg(top);
}

// The array is built by hand: a comma goes before each element but the first, since "[" alone has
// size 1. Example: {"QT 间期", "a"} gives ["QT 间期","a"].
QString MarkScript(const std::vector<std::string>& texts) {
    QString list = QStringLiteral("[");
    for (const std::string& text : texts) {
        list += (list.size() > 1 ? QStringLiteral(",") : QString()) +
                JsStringLiteral(QString::fromStdString(text));
    }
    list += QLatin1Char(']');
    // Latin letters are compared in lower case, every other character as it is, as the search
    // finds them. The page's text is read as the search reads it: a text split by an inline tag
    // ("QT<b>间期</b>") is one text and marked in its pieces, while the tags that begin a new
    // line (the same list as the index's) part it.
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
 var breaking = /^(BR|P|DIV|LI|TR|TD|TH|H[1-6]|TABLE|UL|OL|HR)$/;
 // The text nodes in page order with where each begins in `all`; a new line at each breaking
 // tag's start and end. Walked without recursion: a page may nest deeply.
 var all = '', nodes = [], stack = [[body, false]];
 while (stack.length) {
  var top = stack.pop(), n = top[0];
  if (top[1]) { all += '\n'; continue; }
  if (n.nodeType === 3) { nodes.push([n, all.length]); all += n.nodeValue; continue; }
  if (n.nodeType !== 1 || n.nodeName === 'SCRIPT' || n.nodeName === 'STYLE') continue;
  var breaks = breaking.test(n.nodeName);
  if (breaks) { all += '\n'; stack.push([n, true]); }
  for (var c = n.lastChild; c; c = c.previousSibling) stack.push([c, false]);
 }
 // Each occurrence cut into the pieces that fall in each text node.
 var pieces = nodes.map(function () { return []; });
 var low = lower(all), m, k = 0, count = 0;
 pattern.lastIndex = 0;
 while ((m = pattern.exec(low)) !== null) {
  if (m[0].length === 0) { pattern.lastIndex++; continue; }
  var from = m.index, to = from + m[0].length;
  while (k + 1 < nodes.length && nodes[k + 1][1] <= from) ++k;
  for (var j = k; j < nodes.length && nodes[j][1] < to; ++j) {
   var start = nodes[j][1], end = start + nodes[j][0].nodeValue.length;
   if (end > from) pieces[j].push([Math.max(from, start) - start, Math.min(to, end) - start]);
  }
  ++count;
 }
 var first = null;
 nodes.forEach(function (entry, index) {
  var node = entry[0], text = node.nodeValue, at = 0, own = pieces[index];
  if (!own.length) return;
  var fragment = document.createDocumentFragment();
  own.forEach(function (p) {
   if (p[0] > at) fragment.appendChild(document.createTextNode(text.slice(at, p[0])));
   var mark = document.createElement('mark');
   mark.setAttribute('data-zemorix-hit', '');
   mark.style.background = '#ffe24d'; mark.style.color = '#000';
   mark.textContent = text.slice(p[0], p[1]);
   fragment.appendChild(mark);
   if (!first) first = mark;
   at = p[1];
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
