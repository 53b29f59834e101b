/*
 * Estimates how a browser's HTML parser would build a page, and turns pages that pass the bounds
 * into short notice pages. ShapeMeter scans the tags in one forward pass over a stack of open
 * element names. It applies the parser's implied closings that change the depth, and counts
 * elements, cells, floats and table nesting. It stops once any figure passes its bound, so a huge
 * page costs only the scan up to that point. OversizedPageNotice checks byte size, then depth,
 * then the other counts, and returns the first notice that applies.
 */
#include "shell/page_bound.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "shell/html_fragments.h"

namespace zemorix::shell {
namespace {

// Elements that hold no content: they never deepen a page.
constexpr std::array<std::string_view, 16> kEmptyElements = {
    "area", "base", "br",    "col",    "embed", "hr",  "img",      "input",
    "link", "meta", "param", "source", "track", "wbr", "basefont", "frame"};

// A linear search, cheap for these short fixed name lists.
template <size_t N>
bool IsOneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Where a search for an open element to close stops: the element belongs to an inner scope.
constexpr std::array<std::string_view, 5> kTableScope = {"table", "html", "template", "td", "th"};
// Used when closing li, dt and dd: a list or table between them ends the search.
constexpr std::array<std::string_view, 8> kListScope = {"ul", "ol", "dl",   "table",
                                                        "td", "th", "html", "template"};
// Elements whose start closes an open p (in the quirks mode of these pages a table does not).
constexpr std::array<std::string_view, 24> kClosesP = {
    "address", "article",  "aside",  "blockquote", "center", "details", "dir", "div",
    "dl",      "fieldset", "figure", "footer",     "form",   "h1",      "h2",  "h3",
    "h4",      "h5",       "h6",     "header",     "menu",   "ol",      "pre", "ul"};

// The text goes in as markup; FailedPageNotice escapes its cause before calling this.
std::string Notice(const std::string& text) {
    return "<html><body><p style=\"margin:2em;font-size:14px;color:#555\">" + text +
           "</p></body></html>";
}

// Built for one page at a time, because its stack and counts carry over between tags.
class ShapeMeter {
  public:
    explicit ShapeMeter(int stopDepth) : stopDepth_(stopDepth) {}

    PageShape Measure(std::string_view page) {
        size_t at = 0;
        // Bounds are checked before each tag, so a figure ends just past its bound. For example,
        // at depth 5001 the scan stops and the caller's `>` test sees it.
        while ((at = page.find('<', at)) != std::string_view::npos && !Beyond()) {
            at = Tag(page, at);
        }
        return shape_;
    }

  private:
    // Depth is compared with stopDepth_, so NestingDepth can stop earlier; the other bounds are
    // fixed.
    bool Beyond() const {
        return shape_.depth > stopDepth_ || shape_.elements > kPageMaxElements ||
               shape_.cells > kPageMaxCells || shape_.floats > kPageMaxFloats ||
               shape_.tableDepth > kPageMaxTableDepth;
    }

    // Reads the tag at `at`; returns where reading goes on.
    size_t Tag(std::string_view page, size_t at) {
        // "<!-->" and "<!--->" end right where they start. Otherwise the comment ends at the
        // earlier of "-->" and "--!>", and an unclosed comment swallows the rest of the page.
        if (page.substr(at, 4) == "<!--") {
            if (page.substr(at, 5) == "<!-->") {
                return at + 5;
            }
            if (page.substr(at, 6) == "<!--->") {
                return at + 6;
            }
            size_t end = page.find("-->", at + 4);
            const size_t bang = page.find("--!>", at + 4);
            if (bang < end) {
                return bang + 4;
            }
            return end == std::string_view::npos ? page.size() : end + 3;
        }
        const bool ending = at + 1 < page.size() && page[at + 1] == '/';
        size_t from = at + (ending ? 2 : 1);
        // "a < b" resumes at the next character as text, while "<!DOCTYPE", "<?xml" and "</ " skip
        // to the next ">".
        if (from >= page.size() || std::isalpha(static_cast<unsigned char>(page[from])) == 0) {
            // Not a tag: "<" as text, or a declaration or processing instruction up to ">".
            if (from < page.size() && (page[from] == '!' || page[from] == '?' || ending)) {
                const size_t close = page.find('>', from);
                return close == std::string_view::npos ? page.size() : close + 1;
            }
            return at + 1;
        }
        const size_t close = page.find('>', from);
        if (close == std::string_view::npos) {
            return page.size();  // a tag cut off at the end is text
        }
        name_.clear();
        // The name stops at the first non-alphanumeric character, so "<div/>" reads as "div" with
        // attributes "/" and is pushed like "<div>".
        while (from < close && std::isalnum(static_cast<unsigned char>(page[from])) != 0) {
            name_ += static_cast<char>(std::tolower(static_cast<unsigned char>(page[from])));
            ++from;
        }
        if (ending) {
            End(name_);
        } else {
            Start(name_, page.substr(from, close - from));
        }
        return close + 1;
    }

    // The open element `name` nearest the top, searched down to the first of `scope`; -1 when
    // there is none.
    template <size_t N>
    int OpenIn(std::string_view name, const std::array<std::string_view, N>& scope) const {
        // Most pages hold no open p, li or table when the next starts: no search then.
        const auto count = counts_.find(std::string(name));
        if (count == counts_.end() || count->second == 0) {
            return -1;
        }
        // Walks from the top of the stack down. With html, body, p, table, td open, a new p finds
        // td first and gets -1, so the outer p stays open.
        for (int i = static_cast<int>(open_.size()) - 1; i >= 0; --i) {
            const std::string& element = open_[static_cast<size_t>(i)];
            if (element == name) {
                return i;
            }
            if (IsOneOf(scope, element)) {
                return -1;
            }
        }
        return -1;
    }

    // Pops the element at `index` and everything above it; -1 pops nothing.
    void CloseFrom(int index) {
        while (index >= 0 && static_cast<int>(open_.size()) > index) {
            PopBack();
        }
    }

    void PopBack() {
        // The count drops with each pop, which keeps OpenIn's shortcut correct.
        --counts_[open_.back()];
        open_.pop_back();
    }

    void Push(std::string name) {
        // tableDepth is the most tables open at once; three nested tables give 3.
        const int open = ++counts_[name];
        if (name == "table") {
            shape_.tableDepth = std::max(shape_.tableDepth, open);
        }
        open_.push_back(std::move(name));
        ++shape_.elements;
        shape_.depth = std::max(shape_.depth, static_cast<int>(open_.size()));
    }

    // Closes the open rows, cells and bodies of the innermost table down to one of `keep`.
    template <size_t N>
    void CloseTableDownTo(const std::array<std::string_view, N>& keep) {
        const int table = OpenIn("table", std::array<std::string_view, 2>{"html", "template"});
        if (table < 0) {
            return;
        }
        // Stops just above the table, or earlier at an element named in `keep`.
        while (static_cast<int>(open_.size()) > table + 1 && !IsOneOf(keep, open_.back())) {
            PopBack();
        }
    }

    void Start(const std::string& name, std::string_view attributes) {
        // Floats are counted before the empty-element return, so a floating img counts.
        if (IsFloating(attributes)) {
            ++shape_.floats;
        }
        if (IsOneOf(kEmptyElements, name)) {
            // Empty elements add to the count but not to the stack or the depth.
            ++shape_.elements;
            return;
        }
        if (name == "p" || IsOneOf(kClosesP, name)) {
            CloseFrom(OpenIn("p", kTableScope));
        }
        if (name == "li") {
            CloseFrom(OpenIn("li", kListScope));
        } else if (name == "dt" || name == "dd") {
            // std::max picks whichever of dt or dd is nearer the top.
            CloseFrom(std::max(OpenIn("dt", kListScope), OpenIn("dd", kListScope)));
        } else if (name == "option" && !open_.empty() && open_.back() == "option") {
            PopBack();
        } else if (name == "td" || name == "th") {
            // A cell counts even outside any table.
            ++shape_.cells;
            if (OpenIn("table", std::array<std::string_view, 2>{"html", "template"}) >= 0) {
                // "<table><td>" leaves table, tbody, tr, td open: four elements and four levels.
                // The stack is non-empty here because a table is open.
                CloseTableDownTo(std::array<std::string_view, 4>{"tr", "tbody", "thead", "tfoot"});
                if (open_.back() == "table") {
                    Push("tbody");
                }
                if (open_.back() != "tr") {
                    Push("tr");
                }
            }
        } else if (name == "tr") {
            if (OpenIn("table", std::array<std::string_view, 2>{"html", "template"}) >= 0) {
                CloseTableDownTo(std::array<std::string_view, 3>{"tbody", "thead", "tfoot"});
                if (open_.back() == "table") {
                    Push("tbody");
                }
            }
        } else if (name == "tbody" || name == "thead" || name == "tfoot") {
            // With an empty keep list, everything above the innermost table closes before the new
            // section opens.
            CloseTableDownTo(std::array<std::string_view, 0>{});
        }
        Push(name);
    }

    void End(const std::string& name) {
        if (IsOneOf(kEmptyElements, name) || name.empty()) {
            return;
        }
        // An end tag with no matching open element is ignored.
        if (counts_[name] == 0) {
            return;  // nothing to close: the parser ignores it
        }
        // Unlike start tags, this search ignores scope. With div, p, span open, "</p>" pops span
        // and p.
        for (size_t i = open_.size(); i > 0; --i) {
            if (open_[i - 1] == name) {
                CloseFrom(static_cast<int>(i) - 1);
                return;
            }
        }
    }

    // Only the first "float" in the attributes is examined. "FLOAT: left" counts and "float:none"
    // does not.
    static bool IsFloating(std::string_view attributes) {
        const size_t style = FindFolded(attributes, "float");
        if (style == std::string_view::npos) {
            return false;
        }
        const size_t colon = attributes.find_first_not_of(" \t\r\n", style + 5);
        if (colon == std::string_view::npos || attributes[colon] != ':') {
            return false;
        }
        const size_t value = attributes.find_first_not_of(" \t\r\n", colon + 1);
        return value != std::string_view::npos &&
               FindFolded(attributes.substr(value, 4), "none") != 0;
    }

    // `lower` must already be lowercase; only the text is folded.
    static size_t FindFolded(std::string_view text, std::string_view lower) {
        for (size_t i = 0; i + lower.size() <= text.size(); ++i) {
            size_t j = 0;
            while (j < lower.size() &&
                   std::tolower(static_cast<unsigned char>(text[i + j])) == lower[j]) {
                ++j;
            }
            if (j == lower.size()) {
                return i;
            }
        }
        return std::string_view::npos;
    }

    int stopDepth_;
    PageShape shape_;
    std::vector<std::string> open_;
    // How many of each element are open.
    std::unordered_map<std::string, int> counts_;
    // The buffer is reused across tags to avoid a new string for each one.
    std::string name_;
};

}  // namespace

PageShape MeasurePage(std::string_view page) {
    return ShapeMeter(kPageMaxDepth).Measure(page);
}

int NestingDepth(std::string_view page, int stopAt) {
    return ShapeMeter(stopAt).Measure(page).depth;
}

std::optional<std::string> OversizedPageNotice(std::string_view page) {
    // The size check comes before the scan, so an 8 MiB page is never measured. 9,437,184 bytes
    // shows as "9.0".
    if (page.size() > kPageMaxBytes) {
        char size[32];
        std::snprintf(size, sizeof size, "%.1f", static_cast<double>(page.size()) / (1 << 20));
        return Notice(
            std::string("此页内容太大（") + size +
            " MB），无法显示。请打开其他记录；如果常见的记录也这样，请重新安装数据库文件。");
    }
    const PageShape shape = MeasurePage(page);
    if (shape.depth > kPageMaxDepth) {
        return Notice(
            std::string("此页的层次太深（超过 ") + std::to_string(kPageMaxDepth) +
            " 层），无法显示。请打开其他记录；如果常见的记录也这样，请重新安装数据库文件。");
    }
    const struct {
        int count;
        int most;
        const char* what;
    } counts[] = {{shape.elements, kPageMaxElements, "个元素"},
                  {shape.cells, kPageMaxCells, "个表格单元格"},
                  {shape.floats, kPageMaxFloats, "个浮动的方框"},
                  {shape.tableDepth, kPageMaxTableDepth, "层表格中的表格"}};
    // The first count over its bound is reported, in the order elements, cells, floats, table
    // depth.
    for (const auto& count : counts) {
        if (count.count > count.most) {
            return Notice(
                std::string("此页的排版太复杂（超过 ") + std::to_string(count.most) + " " +
                count.what +
                "），无法显示。请打开其他记录；如果常见的记录也这样，请重新安装数据库文件。");
        }
    }
    return std::nullopt;
}

std::string FailedPageNotice(std::string_view cause) {
    return Notice(
        "所选的内容没有打开：读取数据时出错。请再选一次；如果仍然出错，请关闭程序后重新启动。"
        "<br>（" +
        EscapedText(cause) + "）");
}

std::string SlowPageNotice(int seconds) {
    return Notice("此页在 " + std::to_string(seconds) +
                  " 秒内没有显示出来（内容过多），已停止显示。请打开其他记录。");
}

}  // namespace zemorix::shell
