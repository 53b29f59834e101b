#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "store/page_overlay.h"
#include "store/read_only_vfs.h"
#include "store/sqlite_handles.h"

namespace zemorix::store {
namespace {

namespace fs = std::filesystem;

void Exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << text;
}

SqliteHandle OpenWritable(const fs::path& path) {
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    return SqliteHandle(raw);
}

// The rows of t, as one text.
std::string Rows(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "select a, b from t order by a", -1, &raw, nullptr) != SQLITE_OK) {
        return std::string("error: ") + sqlite3_errmsg(db);
    }
    StatementHandle statement(raw);
    std::string rows;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        rows += std::to_string(sqlite3_column_int64(raw, 0)) + ":" +
                reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)) + " ";
    }
    return rc == SQLITE_DONE ? rows : std::string("error: ") + sqlite3_errmsg(db);
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().filename().string()] = bytes.str();
    }
    return files;
}

class ReadOnlyOpen : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("zemorix-read-only-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "live");
        fs::create_directories(root / "copy");
    }
    void TearDown() override { fs::remove_all(root); }

    // A database of `rows` rows, large enough that a transaction over it spills to the file
    // before it commits.
    SqliteHandle Live(int rows, const char* journalMode) {
        SqliteHandle db = OpenWritable(root / "live" / "x.dat");
        Exec(db.get(), std::string("pragma journal_mode=") + journalMode);
        Exec(db.get(), "pragma wal_autocheckpoint=0; create table t(a integer, b text)");
        Exec(db.get(), "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                           std::to_string(rows) +
                           ") insert into t select i, printf('%.300c', 'v') from n");
        return db;
    }
    // The live folder as a copy caught in the middle of a write: what a crash or a copy from
    // a running writer leaves.
    void CopyNow() {
        for (const auto& entry : fs::directory_iterator(root / "live")) {
            fs::copy_file(entry.path(), root / "copy" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
    // What SQLite itself shows on a writable copy of the copy, after it recovered.
    std::string Recovered() {
        fs::create_directories(root / "recovered");
        for (const auto& entry : fs::directory_iterator(root / "copy")) {
            fs::copy_file(entry.path(), root / "recovered" / entry.path().filename());
        }
        return Rows(OpenWritable(root / "recovered" / "x.dat").get());
    }
    std::string OursRows() {
        SqliteHandle db;
        EXPECT_EQ(OpenReadOnly((root / "copy" / "x.dat").string(), db), SQLITE_OK);
        return Rows(db.get());
    }

    fs::path root;
};

// A writer's unfinished state beside the file: the rows are those of the last committed state,
// as SQLite shows them after recovering, and nothing is written into or beside the files.
TEST_F(ReadOnlyOpen, ReadsTheCommittedStateAndWritesNothing) {
    struct Case {
        const char* what;
        std::function<void()> make;
        bool overlaid;
    };
    SqliteHandle live;
    const Case cases[] = {
        {"rollback journal of a transaction that spilled into the file",
         [&] {
             live = Live(3000, "delete");
             Exec(live.get(),
                  "pragma cache_size=5; begin; update t set a = a + 100000, b = 'x';"
                  "delete from t where a % 3 = 0; insert into t values (-1, 'new')");
             ASSERT_TRUE(fs::exists(root / "live" / "x.dat-journal"));
             CopyNow();
         },
         true},
        {"rollback journal of a transaction that grew the file",
         [&] {
             live = Live(200, "delete");
             Exec(live.get(),
                  "pragma cache_size=5; begin; insert into t select a + 1000, b || b "
                  "|| b from t; insert into t select a + 5000, b from t");
             CopyNow();
         },
         true},
        {"journal kept after its commit (zeroed header)",
         [&] {
             live = Live(300, "persist");
             Exec(live.get(), "update t set b = 'after' where a < 10");
             ASSERT_TRUE(fs::exists(root / "live" / "x.dat-journal"));
             CopyNow();
         },
         false},
        {"log with committed transactions and an unfinished one",
         [&] {
             live = Live(500, "wal");
             Exec(live.get(), "update t set b = 'one' where a < 50; delete from t where a > 450");
             Exec(live.get(), "pragma cache_size=5; begin; update t set b = 'no', a = a + 7000");
             CopyNow();
         },
         true},
        {"log mode, log copied back already",
         [&] {
             live = Live(100, "wal");
             Exec(live.get(), "pragma wal_checkpoint(truncate)");
             live.reset();
             CopyNow();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const auto before = Contents(root / "copy");
        const std::string expected = Recovered();
        ASSERT_EQ(expected.rfind("error", 0), std::string::npos) << expected;
        EXPECT_EQ(OursRows(), expected);
        EXPECT_EQ(Contents(root / "copy"), before);
        const auto size = fs::file_size(root / "copy" / "x.dat");
        EXPECT_EQ(ReadPageOverlay((root / "copy" / "x.dat").string(), size).has_value(),
                  c.overlaid);
        live.reset();
        TearDown();
        SetUp();
    }
}

// A journal or log that was torn or damaged is read only as far as it verifies, as SQLite reads
// it; the rows stay those SQLite shows.
TEST_F(ReadOnlyOpen, DamagedJournalsAndLogsAreReadAsFarAsTheyVerify) {
    const std::pair<const char*, std::function<void(std::string&)>> damages[] = {
        {"cut in the middle", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
        {"a flipped byte near the end",
         [](std::string& bytes) { bytes[bytes.size() - 300] ^= 0x5A; }},
        {"header only",
         [](std::string& bytes) { bytes.resize(std::min<size_t>(bytes.size(), 40)); }},
    };
    for (const char* mode : {"delete", "wal"}) {
        for (const auto& [what, damage] : damages) {
            SCOPED_TRACE(std::string(mode) + ": " + what);
            SqliteHandle live = Live(800, mode);
            Exec(live.get(), "update t set b = 'committed' where a < 100");
            Exec(live.get(), "pragma cache_size=5; begin; update t set b = 'torn', a = -a");
            CopyNow();
            live.reset();
            const fs::path beside =
                root / "copy" / (std::string("x.dat") + (mode[0] == 'w' ? "-wal" : "-journal"));
            std::string bytes;
            {
                std::ifstream in(beside, std::ios::binary);
                std::stringstream all;
                all << in.rdbuf();
                bytes = all.str();
            }
            damage(bytes);
            std::ofstream(beside, std::ios::binary | std::ios::trunc) << bytes;
            const std::string expected = Recovered();
            EXPECT_EQ(OursRows(), expected);
            TearDown();
            SetUp();
        }
    }
}

// A log that verifies but is of a format SQLite itself refuses stops the opening, naming it.
TEST_F(ReadOnlyOpen, ALogOfAnotherFormatIsRefusedByName) {
    SqliteHandle live = Live(50, "wal");
    Exec(live.get(), "update t set b = 'logged'");
    CopyNow();
    const fs::path log = root / "copy" / "x.dat-wal";
    std::string bytes;
    {
        std::ifstream in(log, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        bytes = all.str();
    }
    ASSERT_GE(bytes.size(), 32u);
    bytes[7] = static_cast<char>(bytes[7] + 1);  // format 3007001
    // The header's checksum again, in the byte order its magic number names.
    const bool bigEndian = (bytes[3] & 1) != 0;
    std::uint32_t sum[2] = {0, 0};
    for (size_t i = 0; i < 24; i += 8) {
        std::uint32_t words[2] = {0, 0};
        for (int w = 0; w < 2; ++w) {
            for (int b = 0; b < 4; ++b) {
                const auto byte =
                    static_cast<unsigned char>(bytes[i + 4 * w + (bigEndian ? b : 3 - b)]);
                words[w] = (words[w] << 8) | byte;
            }
        }
        sum[0] += words[0] + sum[1];
        sum[1] += words[1] + sum[0];
    }
    for (int w = 0; w < 2; ++w) {
        for (int b = 0; b < 4; ++b) {
            bytes[24 + 4 * w + b] = static_cast<char>(sum[w] >> (24 - 8 * b));
        }
    }
    std::ofstream(log, std::ios::binary | std::ios::trunc) << bytes;
    SqliteHandle db;
    try {
        OpenReadOnly((root / "copy" / "x.dat").string(), db);
        FAIL() << "a log of another format was read";
    } catch (const OverlayError& error) {
        EXPECT_NE(std::string(error.what()).find(log.string()), std::string::npos) << error.what();
    }
}

// Whatever else stands under a journal's or log's name (a pipe, a folder) is not one, and
// never stops the opening.
TEST_F(ReadOnlyOpen, OtherFilesUnderTheNamesBesideAreNoJournal) {
    SqliteHandle live = Live(20, "delete");
    live.reset();
    CopyNow();
    const std::string expected = Rows(OpenWritable(root / "live" / "x.dat").get());
    ASSERT_EQ(::mkfifo((root / "copy" / "x.dat-journal").c_str(), 0600), 0);
    fs::create_directory(root / "copy" / "x.dat-wal");
    EXPECT_EQ(OursRows(), expected);
}

}  // namespace
}  // namespace zemorix::store

namespace zemorix::store {
namespace {

// A file changed under an open connection: cut short or rewritten in place, every read fails
// (never a signal, never old rows mixed with new ones) and the connection knows why; replaced by
// rename or deleted, the open file still reads its own rows.
TEST_F(ReadOnlyOpen, AFileChangedInPlaceIsNeverReadAgain) {
    const auto cutShort = [](const fs::path& file) { fs::resize_file(file, 4096); };
    const auto rewritten = [](const fs::path& file) {
        std::string bytes = Contents(file.parent_path())[file.filename().string()];
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    const auto renamedOver = [](const fs::path& file) {
        fs::copy_file(file, file.string() + ".new");
        fs::rename(file.string() + ".new", file);
    };
    const auto deleted = [](const fs::path& file) { fs::remove(file); };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> change;
        bool readsOn;
    } cases[] = {{"cut short", cutShort, false},
                 {"rewritten in place", rewritten, false},
                 {"replaced by rename", renamedOver, true},
                 {"deleted", deleted, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* folder : {"live", "copy"}) {
            fs::remove_all(root / folder);
            fs::create_directories(root / folder);
        }
        Live(2000, "delete").reset();
        CopyNow();
        const fs::path file = root / "copy" / "x.dat";
        SqliteHandle db;
        ASSERT_EQ(OpenReadOnly(file.string(), db), SQLITE_OK);
        // Pages kept in the cache are the old file's own; a small cache makes every pass read.
        Exec(db.get(), "pragma cache_size = 10");
        const std::string before = Rows(db.get());
        ASSERT_EQ(before.rfind("1:", 0), 0u);
        EXPECT_FALSE(ChangedSinceOpened(db.get()));
        c.change(file);
        EXPECT_EQ(Rows(db.get()) == before, c.readsOn);
        EXPECT_EQ(ChangedSinceOpened(db.get()), !c.readsOn);
        if (!c.readsOn) {
            EXPECT_EQ(Rows(db.get()).rfind("error: ", 0), 0u);  // and it stays so
        }
    }
}

}  // namespace
}  // namespace zemorix::store
