#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zemorix::shell {

// What one page may hold before it reaches the web view. Far above any page the databases give
// (their longest texts are some hundred kilobytes, nested a few dozen elements deep), far below
// what keeps the engine's renderer busy for seconds or minutes.
inline constexpr std::size_t kPageMaxBytes = 8u << 20;
inline constexpr int kPageMaxDepth = 5000;
// What the engine lays out in its time: elements (boxes), table cells and floating boxes, each
// of which costs it more than the last once there are very many.
// Each bound keeps such a page within about half a second of the engine's time on a slow machine
// (measured with a page at each bound: docs/performance.md).
inline constexpr int kPageMaxElements = 30000;
inline constexpr int kPageMaxCells = 10000;
inline constexpr int kPageMaxFloats = 2000;
// Tables inside tables, each a costly layout of its own.
inline constexpr int kPageMaxTableDepth = 400;

// The elements of a page as the HTML parser builds them.
struct PageShape {
    // The deepest nesting of elements.
    int depth = 0;
    // Every element, those the parser adds by itself (a table's body and row) included.
    int elements = 0;
    int cells = 0;
    // Elements whose style makes them float.
    int floats = 0;
    // The deepest nesting of tables.
    int tableDepth = 0;
};

// Measures `page` as the parser builds it, stopping once any figure passes its bound: a start
// tag opens an element ("<div/>" too: only empty elements such as br and img hold nothing), an
// end tag closes up to its element; the parser's own steps are followed where they change the
// depth: a new p, li, dt, dd or option closes the one open, a cell closes the cell and a row the
// row of its table, and a table's body and row are added round a cell that lacks them.
// Comments end at "-->" (also "<!-->" and "<!--->", which end where they start), declarations at
// the next ">".
PageShape MeasurePage(std::string_view page);

// The deepest nesting of elements in `page` as MeasurePage finds it, counting up to `stopAt`.
int NestingDepth(std::string_view page, int stopAt);

// A short page that stands in the view for a page beyond the bounds, or nothing when `page`
// is within them.
std::optional<std::string> OversizedPageNotice(std::string_view page);

// The page a view shows when the action that should have written it failed: the page before
// it belongs to another record and must not stay under the new name. `cause` is the failure
// as the user was told it.
std::string FailedPageNotice(std::string_view cause);

// The page the view shows in place of one it could not lay out within `seconds`.
std::string SlowPageNotice(int seconds);

}  // namespace zemorix::shell
