// Which data folder the program reads: the first of the four places that exists, and a place
// that exists but is incomplete or unreadable reported, never passed over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/data_import.h"
#include "app/user_guide.h"
#include "store/data_folder.h"
#include "store/store_error.h"

namespace zemorix::store {
namespace {

namespace fs = std::filesystem;

// Each test works in a scratch tree under the temp folder. The user and system places are named
// there but do not exist until a test creates them, and only the sample place is made by SetUp.
class DataFolderChoice : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test runs that share the temp folder apart.
        root = fs::temp_directory_path() / ("zemorix-data-folder-" + std::to_string(::getpid()));
        // Tests call SetUp again to start each round over, so whatever the last round or an
        // earlier run left is removed first.
        fs::remove_all(root);
        // The sample folder, program/DB, always exists here (empty), so it is the answer when no
        // place before it exists.
        fs::create_directories(root / "program" / "DB");
        roots.programFolder = (root / "program").string();
        // Cleared because `roots` outlives each SetUp, and a round that set the environment place
        // must not leak into the next; user and system are simply reassigned.
        roots.environment.clear();
        roots.user = (root / "home/.local/share/zemorix/DB").string();
        roots.system = (root / "var/lib/zemorix/DB").string();
    }
    void TearDown() override {
        // Owner rights on root are restored before removal, so remove_all can enter it even if a
        // test took them away.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }

    // A folder holding the three files (or `files` of them).
    std::string Complete(const std::string& name, size_t files = 3) {
        const fs::path folder = root / name;
        fs::create_directories(folder);
        // The files are written in DataFileNames() order. The cases below rely on that order being
        // ktrx02.dat, ktrx03.dat, ktrx04.dat: with one file, ktrx03.dat is reported missing. One
        // byte each is enough for the folders these tests expect to be chosen.
        for (size_t i = 0; i < files; ++i) {
            std::ofstream(folder / DataFileNames()[i]) << "x";
        }
        return folder.string();
    }

    // Returns the StartupError's text, or "" when a folder was chosen; any other exception escapes
    // and fails the test.
    std::string Failure() {
        try {
            ChooseDataFolder(roots);
        } catch (const StartupError& error) {
            return error.what();
        }
        return "";
    }

    fs::path root;
    DataRoots roots;
};

TEST_F(DataFolderChoice, TheFirstPlaceThatExistsIsRead) {
    // Every combination of the three places before the sample, present or absent.
    for (int present = 0; present < 8; ++present) {
        SetUp();
        const bool environment = (present & 1) != 0;
        const bool user = (present & 2) != 0;
        const bool system = (present & 4) != 0;
        if (environment) {
            // The environment place is outside the default paths, so it is both made and named
            // here.
            roots.environment = Complete("admin/DB");
        }
        if (user) {
            Complete("home/.local/share/zemorix/DB");
        }
        if (system) {
            Complete("var/lib/zemorix/DB");
        }
        const DataFolder chosen = ChooseDataFolder(roots);
        const DataPlace expected = environment ? DataPlace::Environment
                                   : user      ? DataPlace::User
                                   : system    ? DataPlace::System
                                               : DataPlace::Sample;
        EXPECT_EQ(chosen.place, expected) << "combination " << present;
        // FolderOf maps the expected place back to its path, so the choice is checked by folder as
        // well as by place.
        EXPECT_EQ(chosen.folder, roots.FolderOf(expected)) << "combination " << present;
    }
    // Without a home (no user folder) and with the system folder named by the administrator.
    SetUp();
    // An empty user path stands for a machine without a home, and that place is skipped.
    roots.user.clear();
    roots.system = Complete("share/zemorix");
    roots.systemNamed = true;
    EXPECT_EQ(ChooseDataFolder(roots).place, DataPlace::System);
}

TEST_F(DataFolderChoice, AFolderThatExistsButCannotServeIsReportedNeverPassedOver) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::vector<std::string> message;  // parts of it
    };
    const std::vector<Case> cases = {
        {"user folder without ktrx03.dat",
         [&] {
             // The user folder holds only the first file. The complete system folder after it must
             // not be chosen in its place.
             Complete("home/.local/share/zemorix/DB", 1);
             Complete("var/lib/zemorix/DB");
         },
         {"用户自己的数据文件夹", "缺少数据库文件 ktrx03.dat", "导入数据", "删除或改名"}},
        {"empty system folder",
         [&] { fs::create_directories(roots.system); },
         {roots.system, "本机所有用户的数据文件夹", "缺少数据库文件 ktrx02.dat"}},
        {"ZEMORIX_DATA that does not exist",
         [&] {
             // A named environment path that does not exist is an error, even with a complete user
             // folder behind it; an absent user or system folder is passed over instead.
             roots.environment = (root / "nowhere").string();
             Complete("home/.local/share/zemorix/DB");
         },
         {"环境变量 ZEMORIX_DATA", "不存在", "改正"}},
        {"named system folder not mounted",
         [&] {
             // An absent system folder is an error once it was named by the administrator, unlike
             // the unnamed default.
             roots.system = (root / "share/not-mounted").string();
             roots.systemNamed = true;
         },
         {"/etc/zemorix/data-folder", "网络共享", "不存在"}},
        {"user folder is a file",
         [&] {
             fs::create_directories(fs::path(roots.user).parent_path());
             // A plain file sits where the user folder should be.
             std::ofstream(roots.user) << "x";
         },
         {"不是文件夹"}},
        {"a data file that is a folder",
         [&] {
             Complete("home/.local/share/zemorix/DB", 2);
             // Two files are present, and the third name is a folder.
             fs::create_directories(fs::path(roots.user) / "ktrx04.dat");
         },
         {"ktrx04.dat 是一个文件夹"}},
        {"user folder that cannot be read (a link to itself)",
         [&] {
             fs::create_directories(fs::path(roots.user).parent_path());
             // A link to itself cannot be resolved, so reading the folder fails rather than
             // finding it absent.
             fs::create_symlink(roots.user, roots.user);
         },
         {"无法读取数据文件夹", "用户自己的数据文件夹", "（"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh tree; SCOPED_TRACE labels any failure with the case's
        // `what`.
        SetUp();
        c.spoil();
        const std::string message = Failure();
        for (const std::string& part : c.message) {
            EXPECT_NE(message.find(part), std::string::npos) << message;
        }
    }
    // Root bypasses read permission, so the folder would be read and the check would fail for the
    // wrong reason.
    if (::geteuid() != 0) {
        // Without read permission (root reads everything, so only as a user).
        SetUp();
        Complete("home/.local/share/zemorix/DB");
        fs::permissions(roots.user, fs::perms::none);
        const std::string message = Failure();
        // Rights are restored before checking, because TearDown only restores root's own rights
        // and remove_all must enter this folder.
        fs::permissions(roots.user, fs::perms::owner_all);
        EXPECT_NE(message.find("没有读取权限"), std::string::npos) << message;
    }
}

TEST(DataRootsOfThisMachine, FollowTheEnvironmentAndTheAdministratorsFile) {
    const fs::path named =
        fs::temp_directory_path() / ("zemorix-named-" + std::to_string(::getpid()));
    // The blanks around the path and its trailing slash are dropped: the system place becomes
    // "/srv/clinic/zemorix".
    std::ofstream(named) << "  /srv/clinic/zemorix/  \n";
    ::setenv("ZEMORIX_DATA", "/data/set", 1);
    ::setenv("XDG_DATA_HOME", "/home/u/data", 1);
    // The user place is XDG_DATA_HOME plus "zemorix/DB", and the sample place is the program
    // folder plus "DB".
    DataRoots roots = DataRoots::OfThisMachine("/opt/zemorix", named.string());
    EXPECT_EQ(roots.environment, "/data/set");
    EXPECT_EQ(roots.user, "/home/u/data/zemorix/DB");
    EXPECT_EQ(roots.system, "/srv/clinic/zemorix");
    EXPECT_TRUE(roots.systemNamed);
    EXPECT_EQ(roots.SampleFolder(), "/opt/zemorix/DB");
    // A relative XDG_DATA_HOME is ignored for HOME's default.
    ::unsetenv("ZEMORIX_DATA");
    ::setenv("XDG_DATA_HOME", "relative", 1);
    ::setenv("HOME", "/home/u", 1);
    // A named file that does not exist leaves the default system folder, not marked as named; a
    // relative XDG_DATA_HOME falls back to HOME/.local/share.
    roots = DataRoots::OfThisMachine("/opt/zemorix", (named.string() + ".absent"));
    EXPECT_EQ(roots.environment, "");
    EXPECT_EQ(roots.user, "/home/u/.local/share/zemorix/DB");
    EXPECT_EQ(roots.system, "/var/lib/zemorix/DB");
    EXPECT_FALSE(roots.systemNamed);
    ::unsetenv("XDG_DATA_HOME");
    fs::remove(named);
    // The trailing slash is dropped before ".previous" is appended, so the result sits beside the
    // folder, not inside it.
    EXPECT_EQ(PreviousSetFolder("/a/DB/"), "/a/DB.previous");
}

}  // namespace
}  // namespace zemorix::store

namespace zemorix::app {
namespace {

// The importer's progress and messages as the import window shows them.
TEST(ImportRunReading, ProgressPhasesAndTheImportersOwnMessage) {
    ImportRun run;
    EXPECT_EQ(run.Permille(), 0);
    // Fields: table 8 of 12, row 759 of 1145, -1 seconds left (still estimating), then file and
    // table separated by a tab.
    run.TakeOutputLine("progress 8 12 759 1145 -1 ktrx03.dat\tq_manual");
    EXPECT_EQ(run.ProgressText(),
              "正在读取 ktrx03.dat 的表 q_manual：第 8/12 个表，759/1145 行，正在估计剩余时间");
    // 950 * 759 / 1145 = 629 in integer arithmetic.
    EXPECT_EQ(run.Permille(), 950 * 759 / 1145);
    // Because the table follows a tab, a name with a blank such as "q compat" stays whole; 75
    // seconds reads as 1:15.
    run.TakeOutputLine("progress 9 12 1001 1145 75 ktrx03.dat\tq compat");
    EXPECT_NE(run.ProgressText().find("表 q compat"), std::string::npos);
    EXPECT_NE(run.ProgressText().find("约剩 1:15"), std::string::npos);
    run.TakeOutputLine("phase check");
    EXPECT_TRUE(run.Cancellable());
    run.TakeOutputLine("phase switch");
    EXPECT_FALSE(run.Cancellable());
    run.TakeOutputLine("done /home/u/.local/share/zemorix/DB");
    run.Finish(0, false);
    EXPECT_EQ(run.CurrentPhase(), ImportRun::Phase::Done);
    EXPECT_EQ(run.Permille(), 1000);
    EXPECT_NE(run.OutcomeText().find("/home/u/.local/share/zemorix/DB"), std::string::npos);

    // A failure shows the importer's first Chinese line, not its English or libmdb's count.
    ImportRun failed;
    // Only the first line after the "zemorix-import: " prefix is shown; the English line that
    // follows is ignored.
    failed.TakeErrorLine("zemorix-import: 解码密钥不对：……请核对随数据提供的 20 位解码密钥");
    failed.TakeErrorLine("zemorix-import: Wrong decoder key: …");
    failed.Finish(1, false);
    EXPECT_EQ(failed.OutcomeText(), "解码密钥不对：……请核对随数据提供的 20 位解码密钥");
    ImportRun cancelled;
    cancelled.TakeErrorLine("zemorix-import: 读取时 libmdb 另外报告了 3 行警告（…）。");
    // Cancelled is decided by Finish's flag, whatever the importer wrote before it.
    cancelled.Finish(1, true);
    EXPECT_EQ(cancelled.CurrentPhase(), ImportRun::Phase::Cancelled);
    EXPECT_NE(cancelled.OutcomeText().find("没有留下任何文件"), std::string::npos);
}

TEST(ImportRequestCheck, AsksForTheFolderOfTheThreeFilesAndATwentyDigitKey) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("zemorix-request-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // An upper-case KTRX02.DAT counts as the file, since the request is accepted once ktrx04.dat
    // exists.
    for (const char* name : {"KTRX02.DAT", "ktrx03.dat"}) {
        std::ofstream(folder / name) << "x";
    }
    ImportRequest request{folder.string(), "5a3c 9e17 b2d4 0f6e 81c3", "", ImportScope::User};
    EXPECT_NE(CheckRequest(request).find("中没有 ktrx04.dat"), std::string::npos);
    std::ofstream(folder / "ktrx04.dat") << "x";
    EXPECT_EQ(CheckRequest(request), "");
    // The blanks in the key are removed, a user import adds no scope flag, and "--machine" comes
    // last.
    EXPECT_EQ(ImportArguments(request),
              (std::vector<std::string>{folder.string(), "--decoder-key", "5a3c9e17b2d40f6e81c3",
                                        "--machine"}));
    // Nineteen digits are refused, and so is a 'g'.
    request.key = "5a3c9e17b2d40f6e81c";
    EXPECT_NE(CheckRequest(request).find("20 位十六进制数字"), std::string::npos);
    request.key = "5a3c9e17b2d40f6e81cg";
    EXPECT_NE(CheckRequest(request).find("20 位十六进制数字"), std::string::npos);
    // A key file is used in place of the key: the invalid key left in `request.key` no longer
    // matters and is not passed.
    request.keyFile = (folder / "key.txt").string();
    std::ofstream(request.keyFile) << "5a3c9e17b2d40f6e81c3\n";
    request.scope = ImportScope::System;
    EXPECT_EQ(CheckRequest(request), "");
    EXPECT_EQ(ImportArguments(request),
              (std::vector<std::string>{folder.string(), "--system", "--key-file", request.keyFile,
                                        "--machine"}));
    EXPECT_EQ(RestoreArguments(ImportScope::User),
              (std::vector<std::string>{"--restore", "--machine"}));
    // The source folder is checked last here, after valid files and key.
    request.source = (folder / "nothing").string();
    EXPECT_NE(CheckRequest(request).find("找不到文件夹"), std::string::npos);
    std::filesystem::remove_all(folder);
}

// An import into a folder that a place before it hides says which folder is read instead.
TEST(HiddenImportNote, NamesTheFolderReadInsteadOfTheImportedOne) {
    const auto root =
        std::filesystem::temp_directory_path() / ("zemorix-hidden-" + std::to_string(::getpid()));
    store::DataRoots roots;
    roots.user = (root / "user/DB").string();
    roots.system = (root / "system/DB").string();
    // Nothing to note while the user folder that would hide a system import does not exist.
    EXPECT_EQ(HiddenImportNote(roots, ImportScope::System), "") << "no user folder yet";
    std::filesystem::create_directories(roots.user);
    EXPECT_NE(HiddenImportNote(roots, ImportScope::System).find(roots.user + " 已存在"),
              std::string::npos);
    EXPECT_EQ(HiddenImportNote(roots, ImportScope::User), "");
    // The environment folder is never created, yet naming it is enough for both scopes to get the
    // note.
    roots.environment = (root / "env").string();
    for (const ImportScope scope : {ImportScope::User, ImportScope::System}) {
        EXPECT_NE(HiddenImportNote(roots, scope).find("ZEMORIX_DATA 读取 " + roots.environment),
                  std::string::npos);
    }
    std::filesystem::remove_all(root);
}

// docs/guide-zh.md is the program's own guide, word for word.
TEST(UserGuide, TheDocumentIsThePagesText) {
    // ZEMORIX_SOURCE_DIR is given at build time; a missing file reads as "" and fails the
    // comparison.
    std::ifstream file(std::string(ZEMORIX_SOURCE_DIR) + "/docs/guide-zh.md");
    const std::string document((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(document, UserGuideMarkdown())
        << "docs/guide-zh.md differs from the guide in the program: write it from "
           "UserGuideMarkdown()";
    const std::string page = UserGuidePage();
    // The page is the guide rendered as HTML, so an ordered list must appear as <OL><LI>.
    for (const char* part : {"导入本单位的数据", "数据存放在哪里", "恢复上一版数据", "Shift+F1",
                             "ZEMORIX_DATA", "<OL><LI>"}) {
        EXPECT_NE(page.find(part), std::string::npos) << part;
    }
}

}  // namespace
}  // namespace zemorix::app
