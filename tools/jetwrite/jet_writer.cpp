/*
 * Builds a Jet 4 database file in memory from table specs and writes it out in one pass. Pages
 * holds every 4096-byte page. RowPages fills data or LVAL pages with rows laid from the page end
 * backwards. Row encodes one record in the layout Layout chose, sending long texts through
 * LongValue into LVAL pages that all tables share. Each table's used and free usage maps go as
 * rows onto a shared map page, and TableDefinition then fills the table's definition page. The
 * catalogue on page 2 is written last and lists every table's definition page.
 */
#include "jetwrite/jet_writer.h"

#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace zemorix::jetwrite {
namespace {

// A data page starts with a 14-byte header, followed by a two-byte offset for each of its rows.
constexpr size_t kPage = 4096;
constexpr size_t kDataHeader = 14;  // type, 1, free space, owner, 4 unknown, row count
constexpr size_t kMostRows = 255;   // a row is addressed by one byte
constexpr size_t kInlineMost = 64;  // longer texts go to LVAL pages
constexpr size_t kChunk = 4000;     // the most of a long value on one LVAL page
constexpr std::uint8_t kLongInt = 0x04;
constexpr std::uint8_t kInt = 0x03;
constexpr std::uint8_t kText = 0x0a;
constexpr std::uint8_t kOle = 0x0b;
constexpr std::uint8_t kMemo = 0x0c;

using Page = std::array<std::uint8_t, kPage>;

// Little-endian, like every number here: Put16(at, 0x1234) writes 0x34 then 0x12. Put writes into
// a page, while Append extends a row being built.
void Put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
    Put16(at, value & 0xffff);
    Put16(at + 2, value >> 16);
}

void Append16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

void Append32(std::string& out, std::uint32_t value) {
    Append16(out, value & 0xffff);
    Append16(out, value >> 16);
}

// UTF-8 to UTF-16 little-endian, as Jet 4 keeps texts.
std::string Utf16(const std::string& text) {
    // Decodes each UTF-8 sequence by its lead byte as 4, 3, 2 or 1 bytes, and writes two bytes per
    // UTF-16 unit. Example: U+4E2D, bytes E4 B8 AD, is written as 2D 4E.
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::uint32_t code = lead;
        size_t length = 1;
        if (lead >= 0xf0) {
            code = lead & 0x07;
            length = 4;
        } else if (lead >= 0xe0) {
            code = lead & 0x0f;
            length = 3;
        } else if (lead >= 0xc0) {
            code = lead & 0x1f;
            length = 2;
        }
        for (size_t i = 1; i < length && at + i < text.size(); ++i) {
            code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3f);
        }
        at += length;
        // Example: for U+1F600 the subtraction leaves 0xF600, giving 0xD83D (0xD800 + 0x3D) and
        // then 0xDE00 (0xDC00 + 0x200).
        if (code >= 0x10000) {
            code -= 0x10000;
            Append16(out, 0xd800 + (code >> 10));
            Append16(out, 0xdc00 + (code & 0x3ff));
        } else {
            Append16(out, code);
        }
    }
    return out;
}

Page HeaderPage() {
    Page page{};
    const char magic[] = "\x00\x01\x00\x00Standard Jet DB";
    // These 20 bytes are the four leading bytes, the 15 characters and the string's terminating
    // zero.
    std::memcpy(page.data(), magic, 20);
    page[0x14] = 1;             // Jet 4
    Put16(&page[0x3c], 1252);   // code page, as Access writes it
    Put32(&page[0x6e], 0x409);  // the general sort order
    // The 128 bytes from 0x18 on are stored masked. The code page and sort order above are
    // therefore written plainly and XORed along with the rest, and a reader XORs with the same
    // mask to see them.
    const auto mask = Jet4HeaderMask();
    for (size_t i = 0; i < mask.size(); ++i) {
        page[0x18 + i] ^= mask[i];
    }
    return page;
}

// Fixed columns sit at a byte offset in the row's fixed part. Variable columns are told apart by
// their index among the variable ones.
struct ColumnLayout {
    std::uint8_t type;
    std::string name;
    bool fixed;
    std::uint16_t size;    // of a fixed column
    std::uint16_t offset;  // among the fixed bytes, or the index among the variable columns
};

// The pages of the file, allocated as they are needed.
class Pages {
  public:
    // Page numbers are indexes into this vector, and a new page is all zeros. The whole file stays
    // in memory until WriteJet4File writes it.
    std::uint32_t Allocate() {
        pages_.push_back(Page{});
        return static_cast<std::uint32_t>(pages_.size() - 1);
    }
    Page& operator[](std::uint32_t number) { return pages_[number]; }
    size_t size() const { return pages_.size(); }
    const std::vector<Page>& all() const { return pages_; }

  private:
    std::vector<Page> pages_;
};

// Rows laid from the end of data pages (or LVAL pages) forwards, as Jet lays them.
class RowPages {
  public:
    // owner is the definition page that a data page belongs to. With lval set, the pages are
    // marked LVAL instead.
    RowPages(Pages& pages, std::uint32_t owner, bool lval)
        : pages_(pages), owner_(owner), lval_(lval) {}

    // Places a row; returns its page and row number.
    std::pair<std::uint32_t, std::uint32_t> Add(const std::string& row) {
        // A row and its two-byte offset must fit into the 4082 bytes after the header.
        if (row.size() + 2 > kPage - kDataHeader) {
            throw std::runtime_error("a row too long for a page");
        }
        // A new page starts when none has been started yet (page 0 is the header, so 0 marks
        // none), at 255 rows, or when the row plus one more offset entry no longer fits between
        // the offset table and the lowest row. Earlier pages are never filled again.
        if (current_ == 0 || rows_ >= kMostRows ||
            end_ < kDataHeader + 2 * (rows_ + 1) + row.size()) {
            Start();
        }
        Page& page = pages_[current_];
        end_ -= row.size();
        std::memcpy(&page[end_], row.data(), row.size());
        // Worked case: on an empty page a 100-byte row goes at 3996, and its offset at byte 14.
        // The count becomes 1 and the free space 3996 - 16 = 3980.
        Put16(&page[kDataHeader + 2 * rows_], static_cast<std::uint32_t>(end_));
        ++rows_;
        Put16(&page[12], static_cast<std::uint32_t>(rows_));
        Put16(&page[2], static_cast<std::uint32_t>(end_ - (kDataHeader + 2 * rows_)));
        return {current_, static_cast<std::uint32_t>(rows_ - 1)};
    }
    const std::vector<std::uint32_t>& Used() const { return used_; }

  private:
    // Begins a fresh page with no rows and all of it free. Bytes 4 to 7 name the owner or read
    // LVAL.
    void Start() {
        current_ = pages_.Allocate();
        used_.push_back(current_);
        Page& page = pages_[current_];
        page[0] = 0x01;
        page[1] = 0x01;
        if (lval_) {
            std::memcpy(&page[4], "LVAL", 4);
        } else {
            Put32(&page[4], owner_);
        }
        rows_ = 0;
        end_ = kPage;
    }

    Pages& pages_;
    std::uint32_t owner_;
    bool lval_;
    std::uint32_t current_ = 0;
    size_t rows_ = 0;
    size_t end_ = kPage;
    std::vector<std::uint32_t> used_;
};

// A row's address puts the page number above the low byte and the row number in it, so page 5 row
// 3 is 0x503. kMostRows keeps the row number below 256.
std::uint32_t PageRow(std::pair<std::uint32_t, std::uint32_t> at) {
    return (at.first << 8) | at.second;
}

// A memo's 12-byte reference and what follows it in the row.
std::string LongValue(const std::string& bytes, RowPages& lval) {
    // Up to 64 bytes (32 UTF-16 units), the value follows its 12-byte reference inline, and its
    // length is flagged with the top bit.
    std::string field;
    if (bytes.size() <= kInlineMost) {
        Append32(field, static_cast<std::uint32_t>(bytes.size()) | 0x80000000u);
        Append32(field, 0);
        Append32(field, 0);
        return field + bytes;
    }
    // Up to 4000 bytes, the value goes whole into one LVAL row. Its length is flagged with
    // 0x40000000 and the second word is the row's address.
    if (bytes.size() <= kChunk) {
        Append32(field, static_cast<std::uint32_t>(bytes.size()) | 0x40000000u);
        Append32(field, PageRow(lval.Add(bytes)));
        Append32(field, 0);
        return field;
    }
    // A chain, laid from its end so that each piece knows the next.
    std::vector<std::string> pieces;
    // Longer values are cut into 4000-byte pieces, and each LVAL row starts with the address of
    // the next piece, 0 for the last. Example: 9000 bytes give pieces of 4000, 4000 and 1000. The
    // 1000 is laid first with next 0, then each earlier piece points at the one before it, and the
    // reference holds the plain length and the first piece's address.
    for (size_t at = 0; at < bytes.size(); at += kChunk) {
        pieces.push_back(bytes.substr(at, kChunk));
    }
    std::uint32_t next = 0;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        std::string row;
        Append32(row, next);
        next = PageRow(lval.Add(row + *piece));
    }
    Append32(field, static_cast<std::uint32_t>(bytes.size()));
    Append32(field, next);
    Append32(field, 0);
    return field;
}

using Cells = std::vector<std::optional<std::variant<std::int32_t, std::string>>>;

// One row in Jet 4's layout: the column count, the fixed columns, the variable ones, their end
// and offsets in reverse, their count, the null mask.
std::string Row(const std::vector<ColumnLayout>& columns, const Cells& cells, RowPages& lval) {
    // The fixed part is as long as the furthest fixed column's end. With Layout's 4-byte numbers,
    // two number columns give 8 bytes.
    size_t fixedBytes = 0;
    size_t variable = 0;
    for (const ColumnLayout& column : columns) {
        if (column.fixed) {
            fixedBytes = std::max<size_t>(fixedBytes, column.offset + column.size);
        } else {
            ++variable;
        }
    }
    std::string row;
    Append16(row, static_cast<std::uint32_t>(columns.size()));
    std::string fixed(fixedBytes, '\0');
    std::vector<std::string> values(variable);
    // One bit per column, set for a value that is present. Absent cells, including those past the
    // end of cells, leave the bit 0 and an empty variable value.
    std::string mask((columns.size() + 7) / 8, '\0');
    for (size_t at = 0; at < columns.size(); ++at) {
        const ColumnLayout& column = columns[at];
        const auto& cell = at < cells.size() ? cells[at] : std::nullopt;
        if (!cell) {
            continue;
        }
        mask[at / 8] = static_cast<char>(mask[at / 8] | (1 << (at % 8)));
        if (column.fixed) {
            // A fixed cell holding text is written as 0. The number's low bytes fill the column,
            // so a 2-byte column keeps the low half.
            const std::int32_t number =
                std::holds_alternative<std::int32_t>(*cell) ? std::get<std::int32_t>(*cell) : 0;
            std::string bytes;
            Append32(bytes, static_cast<std::uint32_t>(number));
            fixed.replace(column.offset, column.size, bytes.substr(0, column.size));
            continue;
        }
        // A number in a variable column is written as its decimal text.
        const std::string text = std::holds_alternative<std::string>(*cell)
                                     ? std::get<std::string>(*cell)
                                     : std::to_string(std::get<std::int32_t>(*cell));
        const std::string bytes = Utf16(text);
        // Text columns hold the UTF-16 bytes in the row itself. Memo and OLE columns get
        // LongValue's reference, which may place the bytes in LVAL pages.
        values[column.offset] = column.type == kText ? bytes : LongValue(bytes, lval);
    }
    row += fixed;
    // With no variable columns, the row has no offsets, end or count.
    if (variable == 0) {
        return row + mask;
    }
    std::vector<std::uint32_t> offsets;
    // Each offset counts from the row's start, the two-byte column count included.
    for (const std::string& value : values) {
        offsets.push_back(static_cast<std::uint32_t>(row.size()));
        row += value;
    }
    // Example: a 2-byte count, 4 fixed bytes and one 12-byte value give offset 6 and end 18,
    // followed by 18, 6, the count 1 and the mask.
    Append16(row, static_cast<std::uint32_t>(row.size()));  // the end of the data
    for (auto offset = offsets.rbegin(); offset != offsets.rend(); ++offset) {
        Append16(row, *offset);
    }
    Append16(row, static_cast<std::uint32_t>(variable));
    return row + mask;
}

// A type 0 usage map: the first page, then a bit for each page from it on.
std::string UsageMap(const std::vector<std::uint32_t>& pages) {
    // The map is a type byte 0, the first page as 32 bits, then bit n for page first + n. The
    // pages must be ascending, as RowPages allocates them. Pages {5, 6, 9} give first 5 and one
    // byte 0x13; no pages give first 0 and one zero byte.
    std::string map(1, '\0');
    const std::uint32_t first = pages.empty() ? 0 : pages.front();
    const std::uint32_t last = pages.empty() ? 0 : pages.back();
    Append32(map, first);
    std::string bits((last - first) / 8 + 1, '\0');
    for (const std::uint32_t page : pages) {
        bits[(page - first) / 8] =
            static_cast<char>(bits[(page - first) / 8] | (1 << ((page - first) % 8)));
    }
    return map + bits;
}

// The definition page of a table.
void TableDefinition(Page& page, const std::vector<ColumnLayout>& columns, std::uint32_t rows,
                     bool system, std::uint32_t usedMap, std::uint32_t freeMap) {
    page[0] = 0x02;
    page[1] = 0x01;
    // The variable count is written once and the column count twice. usedMap and freeMap are the
    // PageRow addresses of the two usage-map rows.
    std::uint16_t variable = 0;
    for (const ColumnLayout& column : columns) {
        variable = static_cast<std::uint16_t>(variable + (column.fixed ? 0 : 1));
    }
    Put32(&page[16], rows);
    page[40] = system ? 0x53 : 0x4e;
    Put16(&page[41], static_cast<std::uint32_t>(columns.size()));
    Put16(&page[43], variable);
    Put16(&page[45], static_cast<std::uint32_t>(columns.size()));
    Put32(&page[55], usedMap);
    Put32(&page[59], freeMap);
    // Column entries of 25 bytes each start at byte 63, one per column in order.
    size_t at = 63;
    for (size_t number = 0; number < columns.size(); ++number) {
        const ColumnLayout& column = columns[number];
        std::uint8_t* entry = &page[at];
        entry[0] = column.type;
        Put16(entry + 5, static_cast<std::uint32_t>(number));
        Put16(entry + 7, column.fixed ? 0 : column.offset);
        Put16(entry + 9, static_cast<std::uint32_t>(number));
        // Text and memo columns carry the same sort order 0x409 that the header has.
        if (column.type == kText || column.type == kMemo) {
            Put16(entry + 11, 0x409);
        }
        // Bit 0x01 marks a fixed column; 0x02 is set on every column.
        entry[15] = static_cast<std::uint8_t>((column.fixed ? 0x01 : 0x00) | 0x02);
        Put16(entry + 21, column.fixed ? column.offset : 0);
        // Text columns declare 510 bytes, memo and OLE columns 0.
        Put16(entry + 23, column.fixed ? column.size : column.type == kText ? 510 : 0);
        at += 25;
    }
    // The names follow all the entries, each as a two-byte byte length and its UTF-16 bytes. If
    // they overrun the page, the write stops with an error.
    for (const ColumnLayout& column : columns) {
        const std::string name = Utf16(column.name);
        if (at + 2 + name.size() + 2 > kPage) {
            throw std::runtime_error("too many columns for one definition page");
        }
        Put16(&page[at], static_cast<std::uint32_t>(name.size()));
        std::memcpy(&page[at + 2], name.data(), name.size());
        at += 2 + name.size();
    }
    // 0xffff ends the names. Byte 8 then gets the definition's length counted from byte 8.
    Put16(&page[at], 0xffff);
    at += 2;
    Put32(&page[8], static_cast<std::uint32_t>(at - 8));
    Put16(&page[2], static_cast<std::uint32_t>(kPage - at - 8));
}

// Number specs become 4-byte long integers packed one after another in the fixed part. Every other
// spec becomes a memo, numbered in order among the variable columns. Example: Id (number), Name,
// Count (number) give Id at 0, Name as variable 0 and Count at 4.
std::vector<ColumnLayout> Layout(const std::vector<JetColumnSpec>& specs) {
    std::vector<ColumnLayout> columns;
    std::uint16_t fixed = 0;
    std::uint16_t variable = 0;
    for (const JetColumnSpec& spec : specs) {
        if (spec.number) {
            columns.push_back({kLongInt, spec.name, true, 4, fixed});
            fixed = static_cast<std::uint16_t>(fixed + 4);
        } else {
            columns.push_back({kMemo, spec.name, false, 0, variable++});
        }
    }
    return columns;
}

}  // namespace

// Derives 128 bytes with the steps of the RC4 stream cipher: the 256-byte permutation is shuffled
// with the 4-byte key, then one output byte comes from each step. HeaderPage XORs them over the
// header from 0x18, and a second XOR with the same bytes undoes it.
std::array<std::uint8_t, 128> Jet4HeaderMask() {
    const std::array<std::uint8_t, 4> key{0xc7, 0xda, 0x39, 0x6b};
    std::array<std::uint8_t, 256> s{};
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<std::uint8_t>(i);
    }
    for (size_t i = 0, j = 0; i < s.size(); ++i) {
        j = (j + s[i] + key[i % key.size()]) & 0xff;
        std::swap(s[i], s[j]);
    }
    std::array<std::uint8_t, 128> mask{};
    for (size_t n = 0, i = 0, j = 0; n < mask.size(); ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        mask[n] = s[(s[i] + s[j]) & 0xff];
    }
    return mask;
}

// Lays out the whole file in memory and writes it at the end. Page 0 is the header, page 1 stays
// zero and page 2 holds the catalogue's definition. Each table then gets its definition page
// followed by its data pages, and map and LVAL pages are started whenever they are first needed.
void WriteJet4File(const std::string& path, const std::vector<JetTableSpec>& tables) {
    Pages pages;
    pages.Allocate();  // the header
    pages.Allocate();  // page 1: the global usage map in Access's files; unread
    const std::uint32_t catalogPage = pages.Allocate();
    pages[0] = HeaderPage();
    // The usage maps are rows of a data page that no table owns.
    RowPages maps(pages, 0, false);
    // All tables share one run of LVAL pages, and their rows are addressed by PageRow.
    RowPages lval(pages, 0, true);

    struct Written {
        std::string name;
        std::uint32_t definition;
    };
    std::vector<Written> written;
    const auto writeTable = [&](std::uint32_t definition, const std::vector<ColumnLayout>& columns,
                                const std::vector<Cells>& rows, bool system) {
        // The rows go in first, so that the used pages and the row count are known when the
        // definition page is filled last.
        RowPages data(pages, definition, false);
        for (const Cells& cells : rows) {
            data.Add(Row(columns, cells, lval));
        }
        const std::uint32_t used = PageRow(maps.Add(UsageMap(data.Used())));
        // Every table gets an empty free map: first page 0 and one zero byte.
        const std::uint32_t free = PageRow(maps.Add(UsageMap({})));
        TableDefinition(pages[definition], columns, static_cast<std::uint32_t>(rows.size()), system,
                        used, free);
    };
    for (const JetTableSpec& table : tables) {
        // Definition pages are allocated one table at a time, so a table's data pages always come
        // after its definition.
        const std::uint32_t definition = pages.Allocate();
        std::vector<Cells> rows(table.rows.begin(), table.rows.end());
        writeTable(definition, Layout(table.columns), rows, false);
        written.push_back({table.name, definition});
    }
    // The catalogue: the tables, and its own row.
    const std::vector<ColumnLayout> catalog = {
        {kLongInt, "Id", true, 4, 0},     {kLongInt, "ParentId", true, 4, 4},
        {kText, "Name", false, 0, 0},     {kInt, "Type", true, 2, 8},
        {kLongInt, "Flags", true, 4, 10}, {kOle, "LvProp", false, 0, 1},
    };
    std::vector<Cells> objects;
    // Every object is filed under this one parent. Its Id is its definition page, the catalogue's
    // own being page 2. Only the catalogue's row has nonzero Flags.
    const std::int32_t tablesFolder = 0x0f000001;
    objects.push_back({static_cast<std::int32_t>(catalogPage), tablesFolder,
                       std::string("MSysObjects"), 1, static_cast<std::int32_t>(0x80000002u),
                       std::nullopt});
    for (const Written& table : written) {
        objects.push_back({static_cast<std::int32_t>(table.definition), tablesFolder, table.name, 1,
                           0, std::nullopt});
    }
    // The catalogue is written last, when every table's definition page is known, and it is the
    // only table marked as a system table.
    writeTable(catalogPage, catalog, objects, true);
    // Any existing file is truncated. Write failures show only in the stream's state after close,
    // which is checked below.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const Page& page : pages.all()) {
        out.write(reinterpret_cast<const char*>(page.data()), kPage);
    }
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace zemorix::jetwrite
