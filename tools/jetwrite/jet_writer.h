#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zemorix::jetwrite {

// The RC4 key stream that masks a Jet 4 header page from 0x18 on, 128 bytes.
std::array<std::uint8_t, 128> Jet4HeaderMask();

// A value of a row: a whole number, a text, or null.
using JetCell = std::optional<std::variant<std::int32_t, std::string>>;

struct JetColumnSpec {
    std::string name;
    bool number = false;  // a Long Integer column; else a Memo (long text)
};

struct JetTableSpec {
    std::string name;
    std::vector<JetColumnSpec> columns;
    std::vector<std::vector<JetCell>> rows;
};

// Writes a Jet 4 (Access 2000) file holding these tables, in the page layout Access uses and
// libmdb reads: the header page, the catalogue MSysObjects on page 2, a definition page per
// table, its data pages and their usage maps, and long texts inline or on LVAL pages. Enough of
// the format for the importer's tests to have original-format files of any content; no
// indexes. Throws std::runtime_error when a row cannot be written.
void WriteJet4File(const std::string& path, const std::vector<JetTableSpec>& tables);

}  // namespace zemorix::jetwrite
