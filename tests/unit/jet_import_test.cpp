// The generic import (any Jet 3, Jet 4 or ACE file to SQLite) on real Access-made files,
// checked table by table and row by row against what mdb-export prints for them.
#include <gtest/gtest.h>
#include <mdbtools.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "import/import_error.h"
#include "import/import_progress.h"
#include "import/importer.h"
#include "import/jet_file.h"
#include "import/jet_value.h"
#include "jet_fixture_files.h"
#include "jet_reference.h"
#include "store/sqlite_handles.h"

namespace zemorix::import {
namespace {

namespace fs = std::filesystem;
using testing::ExportedTable;
using testing::JetFixture;
using testing::TempFolder;

struct Cell {
    int type = SQLITE_NULL;
    std::string bytes;  // text or blob
};

store::SqliteHandle OpenReadOnly(const fs::path& file) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    return store::SqliteHandle(raw);
}

std::vector<std::vector<Cell>> Query(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        return {};
    }
    store::StatementHandle statement(raw);
    std::vector<std::vector<Cell>> rows;
    while (sqlite3_step(raw) == SQLITE_ROW) {
        std::vector<Cell> row;
        for (int i = 0; i < sqlite3_column_count(raw); ++i) {
            Cell cell;
            cell.type = sqlite3_column_type(raw, i);
            if (cell.type == SQLITE_BLOB) {
                const auto* data = static_cast<const char*>(sqlite3_column_blob(raw, i));
                cell.bytes.assign(data, static_cast<size_t>(sqlite3_column_bytes(raw, i)));
            } else if (cell.type != SQLITE_NULL) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, i));
                cell.bytes.assign(text, static_cast<size_t>(sqlite3_column_bytes(raw, i)));
            }
            row.push_back(cell);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> Column(const std::vector<std::vector<Cell>>& rows, size_t column) {
    std::vector<std::string> values;
    for (const auto& row : rows) {
        values.push_back(row.at(column).bytes);
    }
    return values;
}

std::string QuotedName(const std::string& name) {
    return "\"" + name + "\"";
}

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xf];
    }
    return hex;
}

std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

int StorageClass(SqlType type) {
    switch (type) {
        case SqlType::Integer:
            return SQLITE_INTEGER;
        case SqlType::Real:
            return SQLITE_FLOAT;
        case SqlType::Text:
            return SQLITE_TEXT;
        case SqlType::Blob:
            return SQLITE_BLOB;
    }
    return SQLITE_NULL;
}

// mdb-export prints a date it cannot convert (before 1900 or after about 2700) as an all-zero
// time structure; those cells are checked by JetDatesBeyondWhatMdbExportPrints instead.
constexpr const char* kUnprintedDate = "1900-01-00 00:00:00";

struct CellCounts {
    int compared = 0;
    int unprintedDates = 0;
    int nonAsciiTexts = 0;
};

void ExpectCell(const JetColumn& column, const std::optional<std::string>& exported,
                const Cell& cell, CellCounts& counts) {
    ++counts.compared;
    if (!exported) {
        EXPECT_EQ(cell.type, SQLITE_NULL) << "value " << cell.bytes;
        return;
    }
    ASSERT_EQ(cell.type, StorageClass(column.sqlType)) << "mdb-export: " << *exported;
    switch (column.jetType) {
        case MDB_MONEY:  // exact to four places
            EXPECT_EQ(Printed("%.4f", std::stod(cell.bytes)), *exported);
            break;
        case MDB_FLOAT:
            EXPECT_EQ(Printed("%.8g", std::stod(cell.bytes)), *exported);
            break;
        case MDB_DOUBLE:
        case MDB_NUMERIC:
            EXPECT_DOUBLE_EQ(std::stod(cell.bytes), std::stod(*exported));
            break;
        case MDB_OLE:
        case MDB_BINARY:
            EXPECT_EQ(Hex(cell.bytes), *exported);
            break;
        case MDB_DATETIME:
            if (*exported == kUnprintedDate) {
                ++counts.unprintedDates;
            } else {
                EXPECT_EQ(cell.bytes, *exported);
            }
            break;
        default:
            EXPECT_EQ(cell.bytes, *exported);
            for (unsigned char c : cell.bytes) {
                if (c >= 0x80) {
                    ++counts.nonAsciiTexts;
                    break;
                }
            }
    }
}

struct TestFile {
    std::string name;
    std::string version;
    int unprintedDates;  // cells whose dates mdb-export cannot print
    bool nonAsciiTexts;
};

void PrintTo(const TestFile& file, std::ostream* out) {
    *out << file.name;
}

class EveryTestFile : public ::testing::TestWithParam<TestFile> {};

TEST_P(EveryTestFile, EveryTableAndRowEqualsWhatMdbExportPrints) {
    const TestFile& file = GetParam();
    const std::string source = JetFixture(file.name);
    TempFolder folder;
    const fs::path target = folder.path() / "copy.sqlite";
    const ImportSummary summary = ImportJetFile(source, target.string(), {});

    JetFile jet(source);
    EXPECT_EQ(jet.Version(), file.version);
    const std::vector<std::string> tables = testing::MdbTables(source);
    ASSERT_EQ(jet.TableNames(), tables);
    ASSERT_EQ(summary.tables.size(), tables.size());

    const store::SqliteHandle db = OpenReadOnly(target);
    EXPECT_EQ(Column(Query(db.get(),
                           "select name from sqlite_master where type = 'table' "
                           "order by rowid"),
                     0),
              tables);
    CellCounts counts;
    std::uint64_t rows = 0;
    for (const std::string& name : tables) {
        SCOPED_TRACE(file.name + " / " + name);
        const ExportedTable exported = testing::MdbExport(source, name);
        const std::vector<JetColumn> columns = jet.OpenTable(name)->columns();
        EXPECT_EQ(Column(Query(db.get(), "pragma table_info(" + QuotedName(name) + ")"), 1),
                  exported.columns);
        ASSERT_EQ(columns.size(), exported.columns.size());
        const auto imported = Query(db.get(), "select * from " + QuotedName(name));
        ASSERT_EQ(imported.size(), exported.rows.size());
        for (size_t r = 0; r < imported.size(); ++r) {
            ASSERT_EQ(exported.rows[r].size(), columns.size()) << "row " << r + 1;
            for (size_t c = 0; c < columns.size(); ++c) {
                SCOPED_TRACE("row " + std::to_string(r + 1) + ", column " + columns[c].name);
                ExpectCell(columns[c], exported.rows[r][c], imported[r][c], counts);
            }
        }
        rows += imported.size();
    }
    EXPECT_EQ(summary.rows, rows);
    EXPECT_GT(counts.compared, 0);
    EXPECT_EQ(counts.unprintedDates, file.unprintedDates);
    EXPECT_EQ(counts.nonAsciiTexts > 0, file.nonAsciiTexts);
}

INSTANTIATE_TEST_SUITE_P(JetImport, EveryTestFile,
                         ::testing::Values(TestFile{"nwind.mdb", "Jet 3", 0, true},
                                           TestFile{"DateTestDatabase.mdb", "Jet 4", 8, false},
                                           TestFile{"ASampleDatabase.accdb", "ACE 12", 0, false}),
                         [](const ::testing::TestParamInfo<TestFile>& info) {
                             return info.param.name.substr(0, info.param.name.find('.'));
                         });

TEST(JetImport, JetDatesBeyondWhatMdbExportPrints) {
    TempFolder folder;
    const fs::path target = folder.path() / "dates.sqlite";
    ImportJetFile(JetFixture("DateTestDatabase.mdb"), target.string(), {});
    const store::SqliteHandle db = OpenReadOnly(target);
    const auto rows = Query(db.get(),
                            "select DateTimeCol, DateCol, TimeCol, LongTextCol from DateTest "
                            "where IDCol between 2 and 4 order by IDCol");
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::vector<std::string>> expected = {
        {"9999-01-01 00:00:00", "9999-01-01 00:00:00", "9999-01-01 00:00:00", "Year 9999"},
        {"1898-01-01 00:00:00", "1899-01-01 00:00:00", "1900-01-01 00:00:00", "Pre-1900 years"},
        {"0632-01-01 00:00:00", "0633-01-01 00:00:00", "0634-01-01 00:00:00", "Pre-1000 years"},
    };
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < expected[r].size(); ++c) {
            EXPECT_EQ(rows[r][c].bytes, expected[r][c]) << "row " << r << " column " << c;
        }
    }
}

TEST(JetDateText, DaysAndFractionsOfTheWholeJetRange) {
    struct Case {
        double days;
        std::optional<std::string> text;
    };
    const std::vector<Case> cases = {
        {0, "1899-12-30 00:00:00"},
        {0.5, "1899-12-30 12:00:00"},
        {44532.75, "2021-12-02 18:00:00"},
        {36526 + 13.0 / 24 + 14.0 / 1440 + 15.0 / 86400, "2000-01-01 13:14:15"},
        {60, "1900-02-28 00:00:00"},  // no 29 February 1900
        {61, "1900-03-01 00:00:00"},
        {40603, "2011-03-01 00:00:00"},
        // Before 1899-12-30 the day counts back but the time of day still counts forward.
        {-1.25, "1899-12-29 06:00:00"},
        {-0.5, "1899-12-30 12:00:00"},
        {-728, "1898-01-01 00:00:00"},
        // Rounded to the second; rounding up to midnight is the next day.
        {1.0 + 0.4 / 86400, "1899-12-31 00:00:00"},
        {2.0 - 0.4 / 86400, "1900-01-01 00:00:00"},
        {-1 - (86400 - 0.4) / 86400, "1899-12-30 00:00:00"},
        {-657434, "0100-01-01 00:00:00"},
        {2958465 + 86399.9 / 86400, "9999-12-31 23:59:59"},
        {-657435, std::nullopt},
        {2958466, std::nullopt},
        {NAN, std::nullopt},
        {INFINITY, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JetDateText(c.days), c.text) << c.days;
    }
}

TEST(JetUnicodeText, PlainAndCompressedUtf16WithSurrogatePairs) {
    using namespace std::literals;
    struct Case {
        std::string_view stored;
        std::string_view text;
    };
    const std::vector<Case> cases = {
        {"\x41\x00"sv, "A"},
        {"\x2d\x4e\x87\x65"sv, "中文"},
        {"\xff\xfe"
         "Hello"sv,
         "Hello"},
        {"\xff\xfe\xe4"sv, "ä"},
        // A zero byte switches to two-byte characters and back.
        {"\xff\xfe"
         "ab\x00\x2d\x4e\x00"
         "c"sv,
         "ab中c"},
        // Beyond the basic plane: one character, not two question marks.
        {"\x3d\xd8\x00\xde\x41\x00"sv, "\U0001F600A"},
        {"\x40\xd8\x0b\xdc"sv, "\U0002000B"},  // a CJK Extension B character
        {"\x3d\xd8\x41\x00"sv, "\uFFFDA"},
        {"\x00\xde"sv, "\uFFFD"},
        {"\x41\x00\x42"sv, "A"},  // a stray last byte
        {""sv, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JetUnicodeText(c.stored), c.text) << ::testing::PrintToString(c.stored);
    }
}

TEST(JetImport, ReadsAJet4FileWhoseDatabasePasswordIsSet) {
    TempFolder folder;
    const fs::path plain = testing::CopyJetFixture("DateTestDatabase.mdb", folder.path() / "a.mdb");
    const fs::path locked =
        testing::CopyJetFixture("DateTestDatabase.mdb", folder.path() / "locked.mdb");
    // The unmasked password field of a file Access made without a password is all zero, which
    // shows that the masks below are the ones Access uses.
    EXPECT_EQ(testing::Jet4DatabasePassword(plain), u"");
    testing::SetJet4DatabasePassword(locked, u"pkrvzmqtw03#");
    ASSERT_EQ(testing::Jet4DatabasePassword(locked), u"pkrvzmqtw03#");

    ImportJetFile(plain.string(), (folder.path() / "a.sqlite").string(), {});
    const ImportSummary summary =
        ImportJetFile(locked.string(), (folder.path() / "locked.sqlite").string(), {});
    EXPECT_EQ(summary.rows, 6u);
    const store::SqliteHandle a = OpenReadOnly(folder.path() / "a.sqlite");
    const store::SqliteHandle b = OpenReadOnly(folder.path() / "locked.sqlite");
    const auto rowsA = Query(a.get(), "select * from DateTest");
    const auto rowsB = Query(b.get(), "select * from DateTest");
    ASSERT_EQ(rowsA.size(), rowsB.size());
    for (size_t r = 0; r < rowsA.size(); ++r) {
        for (size_t c = 0; c < rowsA[r].size(); ++c) {
            EXPECT_EQ(rowsA[r][c].bytes, rowsB[r][c].bytes);
        }
    }
}

TEST(ImportProgress, LineShowsTablesRowsAndTheTimeLeft) {
    ProgressState state{"ktrx03.dat", "q_manual", 5, 12, 250, 1000};
    EXPECT_EQ(ProgressLine(state, std::chrono::seconds(30)),
              "ktrx03.dat q_manual  表 tables 5/12  行 rows 250/1000  25%  剩余 left 1:30");
    // No guess in the first second.
    EXPECT_NE(ProgressLine(state, std::chrono::milliseconds(500)).find("left --:--"),
              std::string::npos);
}

}  // namespace
}  // namespace zemorix::import
