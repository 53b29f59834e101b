#include "shell/page_bound.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace zemorix::shell {
namespace {

// Elements that hold no content, and those whose end the parser supplies by itself when the
// next one starts: neither deepens a page as written.
constexpr std::array<std::string_view, 30> kFlatElements = {
    "area",  "base",   "br",    "col",   "embed", "hr",       "img",     "input",    "link", "meta",
    "param", "source", "track", "wbr",   "p",     "li",       "td",      "th",       "tr",   "dt",
    "dd",    "option", "thead", "tbody", "tfoot", "colgroup", "caption", "optgroup", "rb",   "rp"};

bool IsFlat(std::string_view name) {
    return std::find(kFlatElements.begin(), kFlatElements.end(), name) != kFlatElements.end();
}

std::string Notice(const std::string& text) {
    return "<html><body><p style=\"margin:2em;font-size:14px;color:#555\">" + text +
           "</p></body></html>";
}

}  // namespace

int NestingDepth(std::string_view page, int stopAt) {
    int depth = 0;
    int deepest = 0;
    size_t at = 0;
    std::string name;
    while ((at = page.find('<', at)) != std::string_view::npos && deepest <= stopAt) {
        if (page.substr(at, 4) == "<!--") {
            const size_t end = page.find("-->", at + 4);
            at = end == std::string_view::npos ? page.size() : end + 3;
            continue;
        }
        const size_t close = page.find('>', at + 1);
        if (close == std::string_view::npos) {
            break;
        }
        const bool ending = at + 1 < page.size() && page[at + 1] == '/';
        size_t from = at + (ending ? 2 : 1);
        name.clear();
        while (from < close && std::isalnum(static_cast<unsigned char>(page[from])) != 0) {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(page[from])));
            ++from;
        }
        const bool selfClosing = page[close - 1] == '/';
        if (!name.empty() && !IsFlat(name)) {
            if (ending) {
                depth = std::max(0, depth - 1);
            } else if (!selfClosing) {
                deepest = std::max(deepest, ++depth);
            }
        }
        at = close + 1;
    }
    return deepest;
}

std::optional<std::string> OversizedPageNotice(std::string_view page) {
    if (page.size() > kPageMaxBytes) {
        char size[32];
        std::snprintf(size, sizeof size, "%.1f", static_cast<double>(page.size()) / (1 << 20));
        return Notice(
            std::string("此页内容太大（") + size +
            " MB），无法显示。请打开其他记录；如果常见的记录也这样，请重新安装数据库文件。");
    }
    if (NestingDepth(page, kPageMaxDepth) > kPageMaxDepth) {
        return Notice(
            std::string("此页的层次太深（超过 ") + std::to_string(kPageMaxDepth) +
            " 层），无法显示。请打开其他记录；如果常见的记录也这样，请重新安装数据库文件。");
    }
    return std::nullopt;
}

std::string SlowPageNotice(int seconds) {
    return Notice("此页在 " + std::to_string(seconds) +
                  " 秒内没有显示出来（内容过多），已停止显示。请打开其他记录。");
}

}  // namespace zemorix::shell
