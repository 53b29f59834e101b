/*
 * Reads Jet 3, Jet 4 and ACE files through libmdb, checking what the library would take on trust.
 * The JetFile constructor checks the source file, the header signature and the page layout, then
 * opens the file with libmdb. It requires UTF-8 text output, holds the catalogue's object count to
 * its recorded count, and keeps the user tables' names. OpenTable maps each column to an SQL type,
 * refuses unsupported ones and rewinds the table. JetTable::Next fetches a row, re-parses it from
 * the page buffer and converts each field to a JetValue, reading memo and OLE values itself; a
 * JetTable holds its JetFile's raw handle, so the file must outlive its tables.
 */
#include "import/jet_file.h"

#include <mdbtools.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "import/import_error.h"

namespace zemorix::import {
namespace {

// The row offsets of a data page carry two flag bits above the offset.
constexpr int kRowOffsetMask = 0x1fff;
// A memo or OLE field starts with a 12-byte reference to where its value is kept.
constexpr int kLongValueHeader = 12;
// The top byte of a long value's first word gives its form: 0x80 keeps the bytes in the row after
// the header, 0x40 on one other page, and 0x00 in a chain of pages.
constexpr std::uint32_t kLongValueInline = 0x80;
constexpr std::uint32_t kLongValueOnePage = 0x40;
constexpr std::uint32_t kLongValueChained = 0x00;
// The header byte that tells Jet 3 (0, 2 KB pages) from Jet 4 and ACE (4 KB pages).
constexpr size_t kVersionOffset = 0x14;
// The page that holds the definition of the table catalogue, and the type of such a page.
constexpr std::uintmax_t kCatalogPage = 2;
// The first byte of a page gives its type; page 2 must have this type.
constexpr unsigned char kTableDefinitionPage = 0x02;

// Deleters so that unique_ptr closes the handle and frees table definitions on every path,
// including exceptions.
struct MdbCloser {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
using MdbHandlePtr = std::unique_ptr<MdbHandle, MdbCloser>;

struct TableDefFree {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using TableDefPtr = std::unique_ptr<MdbTableDef, TableDefFree>;

// Builds the value byte by byte, so any alignment works: bytes 01 02 00 00 give 0x0201, that is
// 513.
std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// memcpy avoids misaligned reads from the page buffer.
template <typename T>
T ReadLittleEndian(const unsigned char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);  // the machine is little-endian, as Jet is
    return value;
}

// What libmdb would take on trust, checked against the file: whole pages of the version's size,
// and the table catalogue (page 2 and the page its definition continues on) inside the file. A
// file cut short or damaged there gets a clear message instead of sending libmdb astray.
void CheckJetPages(const std::string& path, std::ifstream& file) {
    // 0x15 bytes reach the version byte at 0x14.
    std::array<unsigned char, 0x15> head{};
    // The stream may come in at end-of-file after the caller's read, so its state is cleared
    // before seeking.
    file.clear();
    file.seekg(0);
    file.read(reinterpret_cast<char*>(head.data()), head.size());
    // A version byte of 0 gives 2048-byte pages, any other value 4096.
    const std::uintmax_t pageSize = head[kVersionOffset] == 0 ? 2048 : 4096;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Always throws, so each check below that fails ends the function.
    const auto damaged = [&](const std::string& chinese, const std::string& english) {
        throw ImportError(
            path + " 已损坏或不完整：" + chinese + "。请重新复制原始数据库文件后再导入。",
            path + " is damaged or incomplete: " + english +
                ". Copy the original database file again, then import it.");
    };
    // !file also catches a header read shorter than 0x15 bytes.
    if (error || !file) {
        damaged("无法读取文件头", "its header cannot be read");
    }
    // For example, 10000 bytes with 4096-byte pages leaves 1808 over and is refused as cut short.
    if (size % pageSize != 0) {
        damaged("长度 " + std::to_string(size) + " 字节不是页大小 " + std::to_string(pageSize) +
                    " 字节的整数倍（文件可能在复制时被截断）",
                "its length of " + std::to_string(size) + " bytes is not a whole number of " +
                    std::to_string(pageSize) + "-byte pages (it may have been cut short)");
    }
    const std::uintmax_t pages = size / pageSize;
    // Page 2 must exist, so the file needs at least 3 pages.
    if (pages <= kCatalogPage) {
        damaged("只有 " + std::to_string(pages) + " 页，缺少表目录",
                "it holds only " + std::to_string(pages) + " pages, without the table catalogue");
    }
    // The type byte is at offset 0 and the page the definition continues on is at offset 4; that
    // page number must lie inside the file.
    std::array<unsigned char, 8> catalog{};
    file.seekg(static_cast<std::streamoff>(kCatalogPage * pageSize));
    file.read(reinterpret_cast<char*>(catalog.data()), catalog.size());
    const std::uint32_t next = Le32(catalog.data() + 4);
    if (!file || catalog[0] != kTableDefinitionPage || next >= pages) {
        damaged("表目录（第 2 页）不是有效的表定义",
                "the table catalogue (page 2) is no valid "
                "table definition");
    }
}

// Reads the first bytes before libmdb does, so that a file that is not Jet gets a message
// that says so instead of a failure deep inside the library.
void CheckJetHeader(const std::string& path) {
    // File-level failures such as missing, a folder or unreadable are reported first, each with
    // its own message.
    CheckSourceFile(path);
    std::ifstream file(path, std::ios::binary);
    std::array<char, 20> head{};
    file.read(head.data(), head.size());
    // gcount gives how much was actually read, so a file shorter than 20 bytes is measured as it
    // is.
    const std::string_view bytes(head.data(), static_cast<size_t>(file.gcount()));
    if (bytes.empty()) {
        throw ImportError(
            path +
                " 是空文件或无法读取，不是 Access (Jet) 数据库。请重新复制原始数据库文件后再导入。",
            path + " is empty or unreadable, not an Access (Jet) database.");
    }
    // An SQLite file gets its own message, since it may be a target converted earlier.
    if (bytes.substr(0, 15) == "SQLite format 3") {
        throw ImportError(path +
                              " 是 SQLite 数据库（可能已经转换过），不是 Access (Jet) 数据库。"
                              "已转换的文件不必再导入：把它放进数据文件夹即可。",
                          path +
                              " is an SQLite database (perhaps already converted), not an "
                              "Access (Jet) database.");
    }
    // Needs all 20 bytes: four fixed leading bytes, then a 16-byte signature naming either the Jet
    // or the ACE format.
    if (bytes.size() < 20 || bytes.substr(0, 4) != std::string_view("\0\1\0\0", 4) ||
        (bytes.substr(4) != std::string_view("Standard Jet DB\0", 16) &&
         bytes.substr(4) != std::string_view("Standard ACE DB\0", 16))) {
        throw ImportError(
            path + " 不是 Access (Jet) 数据库文件。请选择随数据提供的原始数据库文件。",
            path + " is not an Access (Jet) database file.");
    }
    // The same stream is reused for the page checks.
    CheckJetPages(path, file);
}

}  // namespace

// The checks run in an order that gives the most specific message: missing, a folder, any other
// status error, not a regular file, and finally no read permission.
void CheckSourceFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        throw ImportError("找不到源文件 " + path + "。请确认原始数据库文件的位置后再导入。",
                          "Source file not found: " + path + ".");
    }
    if (status.type() == std::filesystem::file_type::directory) {
        throw ImportError(path +
                              " 是一个文件夹，不是数据库文件。请选择原始数据库文件本身，"
                              "或选择存放它们的文件夹。",
                          path +
                              " is a folder, not a database file. Choose the original "
                              "database file itself, or the folder that holds them.");
    }
    if (error) {
        throw ImportError("无法读取源文件 " + path + "，请确认对它和它所在的文件夹有读取权限。（" +
                              error.message() + "）",
                          "Cannot read the source file " + path + ": " + error.message() + ".");
    }
    if (status.type() != std::filesystem::file_type::regular) {
        throw ImportError(path + " 不是普通文件，不是数据库文件。请选择原始数据库文件本身。",
                          path + " is not a regular file, so no database file.");
    }
    if (::access(path.c_str(), R_OK) != 0) {
        // errno is saved at once, before building the message can change it.
        const int cause = errno;
        throw ImportError(
            "无法读取源文件 " + path +
                "：没有读取权限。请给它加上读取权限，或把它复制到自己的文件夹后再导入。（" +
                std::strerror(cause) + "）",
            "Cannot read the source file " + path + ": " + std::strerror(cause) + ".");
    }
}

namespace {

// Never returns, so callers need no value after it and the compiler accepts it as the end of a
// path.
[[noreturn]] void TableFailure(const std::string& path, const std::string& table,
                               const std::string& chineseCause, const std::string& englishCause) {
    throw ImportError("无法读取 " + path + " 中的表 " + table + "：" + chineseCause,
                      "Cannot read table " + table + " in " + path + ": " + englishCause);
}

}  // namespace

struct JetFile::Impl {
    std::string path;
    MdbHandlePtr mdb;
    std::vector<std::string> tableNames;

    // Matches object names exactly, case included, and any table object, system tables too, not
    // only those in tableNames.
    MdbCatalogEntry* FindTable(const std::string& name) const {
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && name == entry->object_name) {
                return entry;
            }
        }
        return nullptr;
    }
};

// One MdbField per column, reused for every row; rowsRead numbers the rows in error messages.
struct JetTable::Impl {
    std::string path;
    std::string name;
    MdbHandle* mdb = nullptr;
    TableDefPtr table;
    std::vector<JetColumn> columns;
    std::vector<MdbField> fields;
    std::uint64_t rowsRead = 0;

    // Names the row being read, 1-based: after 41 rows were read, a failure reports row 42.
    [[noreturn]] void RowFailure(const std::string& chinese, const std::string& english) const {
        TableFailure(path, name, "第 " + std::to_string(rowsRead + 1) + " 行" + chinese,
                     "row " + std::to_string(rowsRead + 1) + english);
    }

    [[noreturn]] void ColumnFailure(const MdbColumn& column, const std::string& chinese,
                                    const std::string& english) const {
        RowFailure("，列 " + std::string(column.name) + "：" + chinese,
                   ", column " + std::string(column.name) + ": " + english);
    }

    // A memo or OLE value: kept in the row, on one other page, or in a chain of pages.
    std::string LongValue(const MdbColumn& column, int start, int size) const {
        if (size == 0) {
            return {};
        }
        if (size < kLongValueHeader) {
            ColumnFailure(column, "长字段的引用不完整", "incomplete long-value reference");
        }
        const unsigned char* header = mdb->pg_buf + start;
        const std::uint32_t word = Le32(header);
        const std::uint32_t form = word >> 24;
        const std::uint32_t length = word & 0x00ffffff;
        std::uint32_t pageRow = Le32(header + 4);
        // Inline: everything after the 12-byte header is the value.
        if (form == kLongValueInline) {
            return std::string(reinterpret_cast<const char*>(header + kLongValueHeader),
                               static_cast<size_t>(size - kLongValueHeader));
        }
        if (form != kLongValueOnePage && form != kLongValueChained) {
            ColumnFailure(column, "未知的长字段形式", "unknown long-value form");
        }
        std::string value;
        while (true) {
            void* page = nullptr;
            int offset = 0;
            size_t rowLength = 0;
            if (mdb_find_pg_row(mdb, static_cast<int>(pageRow), &page, &offset, &rowLength) != 0) {
                ColumnFailure(column, "长字段所在的页无法读取", "long-value page cannot be read");
            }
            const auto* bytes = static_cast<const unsigned char*>(page) + offset;
            if (form == kLongValueOnePage) {
                if (rowLength < length) {
                    ColumnFailure(column, "长字段比记录的长度短",
                                  "long value shorter than recorded");
                }
                return std::string(reinterpret_cast<const char*>(bytes), length);
            }
            // A chained piece needs more than its 4-byte link, or the chain cannot go on.
            if (rowLength <= 4) {
                ColumnFailure(column, "长字段的页链断开", "broken long-value page chain");
            }
            value.append(reinterpret_cast<const char*>(bytes + 4), rowLength - 4);
            // Checked after each piece, so a chain that runs on past the recorded length fails
            // early.
            if (value.size() > length) {
                ColumnFailure(column, "长字段比记录的长度长", "long value longer than recorded");
            }
            pageRow = Le32(bytes);
            if (pageRow == 0) {
                break;
            }
        }
        // For example, a recorded length of 5000 delivered as pieces of 4000 and 1000 bytes
        // passes; a chain ending at 4000 fails here.
        if (value.size() != length) {
            ColumnFailure(column, "长字段比记录的长度短", "long value shorter than recorded");
        }
        return value;
    }

    // Text to UTF-8: Jet 4 and ACE store UTF-16, Jet 3 a Windows code page.
    std::string Text(const std::string& stored) const {
        if (stored.empty()) {
            return {};
        }
        if (mdb->f->jet_version != MDB_VER_JET3) {
            return JetUnicodeText(stored);
        }
        // UTF-8 needs at most three bytes for every byte of a code page.
        std::string text(stored.size() * 3 + 2, '\0');
        const int length =
            mdb_unicode2ascii(mdb, stored.data(), stored.size(), text.data(), text.size());
        text.resize(static_cast<size_t>(length > 0 ? length : 0));
        return text;
    }

    // Turns one cracked field into a JetValue; each fixed-width type first checks that the field
    // holds enough bytes.
    JetValue Convert(const MdbColumn& column, const MdbField& field) const {
        // A Yes/No value lives in the null mask: a clear bit is No.
        if (column.col_type == MDB_BOOL) {
            // Checked before is_null, so a Yes/No value is never NULL: it is 0 or 1.
            return std::int64_t{field.is_null ? 0 : 1};
        }
        if (field.is_null) {
            return std::monostate{};
        }
        // The field's bytes are read in place in the page buffer that mdb_crack_row parsed.
        const unsigned char* p = mdb->pg_buf + field.start;
        auto need = [&](int bytes) {
            if (field.siz < bytes) {
                ColumnFailure(column, "字段长度不对", "field too short for its type");
            }
        };
        switch (column.col_type) {
            case MDB_BYTE:
                need(1);
                return std::int64_t{p[0]};
            case MDB_INT:
                need(2);
                return std::int64_t{ReadLittleEndian<std::int16_t>(p)};
            case MDB_LONGINT:
            case MDB_COMPLEX:
                need(4);
                return std::int64_t{ReadLittleEndian<std::int32_t>(p)};
            // A 64-bit integer column.
            case 0x13:  // Large Number
                need(8);
                return std::int64_t{ReadLittleEndian<std::int64_t>(p)};
            case MDB_MONEY:
                // Ten-thousandths in 64 bits; the division gives the double nearest to the
                // exact amount, which prints back exactly to four places.
                need(8);
                return static_cast<double>(ReadLittleEndian<std::int64_t>(p)) / 10000.0;
            case MDB_FLOAT:
                need(4);
                return static_cast<double>(ReadLittleEndian<float>(p));
            case MDB_DOUBLE:
                need(8);
                return ReadLittleEndian<double>(p);
            case MDB_DATETIME: {
                need(8);
                // JetDateText gives no value for dates outside the years 100 to 9999; such a date
                // is refused.
                auto text = JetDateText(ReadLittleEndian<double>(p));
                if (!text) {
                    ColumnFailure(column, "日期超出 100 至 9999 年",
                                  "date outside the years 100-9999");
                }
                return *text;
            }
            case MDB_NUMERIC: {
                // The numeric value is turned into text with the column's scale and precision,
                // then parsed as a double.
                need(17);
                char* text =
                    mdb_numeric_to_string(mdb, field.start, column.col_scale, column.col_prec);
                const double value = std::strtod(text, nullptr);
                g_free(text);
                return value;
            }
            case MDB_REPID: {
                need(16);
                // The replication ID is kept as libmdb's text form, not as its 16 raw bytes.
                char* text = mdb_col_to_string(mdb, mdb->pg_buf, field.start, MDB_REPID, 16);
                std::string value = text;
                g_free(text);
                return value;
            }
            case MDB_TEXT:
                return Text(
                    std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(field.siz)));
            case MDB_MEMO:
                return Text(LongValue(column, field.start, field.siz));
            case MDB_BINARY:
                return Blob{
                    std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(field.siz))};
            case MDB_OLE:
                return Blob{LongValue(column, field.start, field.siz)};
            default:
                // ColumnFailure never returns, so this case ends without a return.
                ColumnFailure(column, "不支持的类型", "unsupported type");
        }
    }
};

// The header and page checks run before mdb_open, so files that are not Jet, or are damaged, fail
// with a clear message.
JetFile::JetFile(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    CheckJetHeader(path);
    impl_->mdb.reset(mdb_open(path.c_str(), MDB_NOFLAGS));
    if (!impl_->mdb) {
        throw ImportError("无法打开 Access (Jet) 数据库 " + path +
                              "：文件可能已损坏或已加密。请重新复制原始数据库文件后再导入。",
                          "Cannot open the Access (Jet) database " + path + ".");
    }
    // Texts are written as UTF-8; libmdb converts to what MDBICONV names.
    if (std::string_view(mdb_target_charset(impl_->mdb.get())) != "UTF-8") {
        throw ImportError("环境变量 MDBICONV 必须为 UTF-8 或不设置。",
                          "The environment variable MDBICONV must be UTF-8 or unset.");
    }
    // Every object of the catalogue, so that its count can be held to what the catalogue's
    // own definition records: libmdb passes over catalogue rows on pages it cannot read, and
    // the tables they name would be missing without a word.
    if (mdb_read_catalog(impl_->mdb.get(), MDB_ANY) == nullptr) {
        throw ImportError(
            "无法读取 " + path +
                " 的表目录，文件可能已损坏或已加密。请重新复制原始数据库文件后再导入。",
            "Cannot read the table catalogue of " + path +
                " (the file may be damaged or encrypted). Copy the original "
                "database file again, then import it.");
    }
    MdbHandle* mdb = impl_->mdb.get();
    std::uint64_t recorded = 0;
    // Reads page 2 raw and takes the row count of the catalogue's own definition; if the page
    // cannot be read, recorded stays 0, and any object that was read then causes a mismatch.
    if (mdb_read_pg(mdb, kCatalogPage) == static_cast<ssize_t>(mdb->fmt->pg_size)) {
        recorded =
            static_cast<std::uint32_t>(mdb_get_int32(mdb->pg_buf, mdb->fmt->tab_num_rows_offset));
    }
    // For example, a catalogue that records 40 objects when 38 were read is refused, instead of
    // silently losing two tables.
    if (mdb->num_catalog != recorded) {
        throw ImportError(
            path + " 已损坏或不完整：表目录记录了 " + std::to_string(recorded) +
                " 个对象，只读出 " + std::to_string(mdb->num_catalog) +
                " 个，有些表会丢失。请重新复制原始数据库文件（或先在 Access "
                "中“压缩和修复”）后再导入。",
            path + " is damaged or incomplete: its table catalogue records " +
                std::to_string(recorded) + " objects, only " + std::to_string(mdb->num_catalog) +
                " could be read, so tables would be lost. Copy the original database file again "
                "(or Compact and Repair it in Access), then import it.");
    }
    // Keeps user tables only, in catalogue order, which is the order CopyTables copies them in.
    for (unsigned i = 0; i < impl_->mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(impl_->mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry)) {
            impl_->tableNames.emplace_back(entry->object_name);
        }
    }
}

JetFile::~JetFile() = default;

const std::string& JetFile::path() const {
    return impl_->path;
}

// Any version not listed, including newer ones, is reported as "ACE 17".
std::string JetFile::Version() const {
    switch (impl_->mdb->f->jet_version) {
        case MDB_VER_JET3:
            return "Jet 3";
        case MDB_VER_JET4:
            return "Jet 4";
        case MDB_VER_ACCDB_2007:
            return "ACE 12";
        case MDB_VER_ACCDB_2010:
            return "ACE 14";
        case MDB_VER_ACCDB_2013:
            return "ACE 15";
        case MDB_VER_ACCDB_2016:
            return "ACE 16";
        default:
            return "ACE 17";
    }
}

const std::vector<std::string>& JetFile::TableNames() const {
    return impl_->tableNames;
}

// Looks the name up with exact case, so callers pass names as TableNames or FindName give them;
// the definition, the columns and the type mapping are all checked here, before any row is read.
std::unique_ptr<JetTable> JetFile::OpenTable(const std::string& name) const {
    MdbCatalogEntry* entry = impl_->FindTable(name);
    if (entry == nullptr) {
        TableFailure(impl_->path, name, "没有这个表。", "no such table.");
    }
    auto table = std::make_unique<JetTable::Impl>();
    table->path = impl_->path;
    table->name = name;
    table->mdb = impl_->mdb.get();
    table->table.reset(mdb_read_table(entry));
    if (!table->table) {
        TableFailure(impl_->path, name, "表定义无法读取。", "its definition cannot be read.");
    }
    if (mdb_read_columns(table->table.get()) == nullptr) {
        TableFailure(impl_->path, name, "列定义无法读取。", "its columns cannot be read.");
    }
    MdbTableDef* def = table->table.get();
    // An unsupported column type fails the whole table at open, not at its first row.
    for (unsigned i = 0; i < def->num_cols; ++i) {
        const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(def->columns, i));
        const std::optional<SqlType> type = SqlTypeOfJetType(column->col_type);
        if (!type) {
            TableFailure(impl_->path, name,
                         "列 " + std::string(column->name) + " 的类型 " +
                             std::to_string(column->col_type) + " 不受支持。",
                         "column " + std::string(column->name) + " has the unsupported type " +
                             std::to_string(column->col_type) + ".");
        }
        table->columns.push_back({column->name, column->col_type, *type});
    }
    // One field slot per column, for mdb_crack_row to fill.
    table->fields.resize(def->num_cols);
    // Puts the read position before the first row, so Next starts from there.
    mdb_rewind_table(def);
    return std::unique_ptr<JetTable>(new JetTable(std::move(table)));
}

JetTable::JetTable(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
JetTable::~JetTable() = default;

const std::string& JetTable::name() const {
    return impl_->name;
}

const std::vector<JetColumn>& JetTable::columns() const {
    return impl_->columns;
}

// The count the table definition records; CopyTables holds the rows read to it.
std::uint64_t JetTable::RecordedRows() const {
    return impl_->table->num_rows;
}

// Returns false at the end of the table, and at once for a table without columns.
bool JetTable::Next(std::vector<JetValue>& row) {
    Impl& impl = *impl_;
    MdbTableDef* def = impl.table.get();
    if (impl.columns.empty() || !mdb_fetch_row(def)) {
        return false;
    }
    // mdb_fetch_row leaves the row it read in the page buffer; cracking it again gives what its
    // bound values cannot: NULL apart from the empty text, and the stored bytes of each field.
    int start = 0;
    size_t length = 0;
    // mdb_fetch_row has already moved cur_row past the row it read, so one less is that row's
    // index on the page. The mask drops the flag bits: 0x4f20 becomes 0x0f20.
    if (mdb_find_row(impl.mdb, static_cast<int>(def->cur_row) - 1, &start, &length) != 0 ||
        mdb_crack_row(def, start & kRowOffsetMask, length, impl.fields.data()) < 0) {
        impl.RowFailure("无法解析。", " cannot be parsed.");
    }
    // Every value starts as NULL and is then overwritten by column number from each cracked field.
    row.assign(impl.columns.size(), std::monostate{});
    for (const MdbField& field : impl.fields) {
        const auto* column =
            static_cast<const MdbColumn*>(g_ptr_array_index(def->columns, field.colnum));
        row[static_cast<size_t>(field.colnum)] = impl.Convert(*column, field);
    }
    // Counted only after a successful parse, so the error messages count the row that failed.
    ++impl.rowsRead;
    return true;
}

}  // namespace zemorix::import
