// The full-text search's index: what a page shows is what is searched, the index finds exactly
// the records that a plain scan of every shown text finds, and it is not used once its sources
// have changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/program.h"
#include "gendb/reference_generator.h"
#include "gendb/search_terms.h"
#include "store/fulltext_index.h"
#include "store/fulltext_text.h"
#include "store/pinyin_collation.h"
#include "store/sqlite_handles.h"
#include "test_databases.h"

namespace zemorix::store {
namespace {

namespace fs = std::filesystem;

// Each case pairs raw HTML with the text a page shows. Br tags become line breaks, and a run of
// blanks that holds a line break becomes one newline, so "a  \r\n  b" gives "a\nb". Entities and
// numeric references are decoded, leading no-break spaces vanish, repeated ones collapse to one
// space, and an unknown entity is kept as written. Script bodies and comments are dropped, a lone
// '<' that opens no tag stays, and a full-width space becomes a plain one.
TEST(FullTextShownText, TagsGoReferencesAreDecodedBlanksAreOne) {
    const struct {
        const char* html;
        const char* shown;
    } cases[] = {
        {"<P><B>问：</B>能治感冒吗？</P>", "问：能治感冒吗？"},
        {"QT<b>间期</b>延长", "QT间期延长"},
        {"一<BR>二<br/>三", "一\n二\n三"},
        {"a  \r\n  b", "a\nb"},
        {"0.9&#37;氯化钠 &lt;5&gt; &amp; &#x3b2;", "0.9%氯化钠 <5> & β"},
        {"&nbsp;前&nbsp;&nbsp;后&unknown;", "前 后&unknown;"},
        {"x<script>alert(1)</script>y<!-- z -->w", "xyw"},
        {"1 < 2 和 3<4", "1 < 2 和 3<4"},
        {"全角　空格", "全角 空格"},
    };
    for (const auto& c : cases) {
        // Streaming the HTML names the failing case in the report.
        EXPECT_EQ(DisplayedText(c.html), c.shown) << c.html;
    }
}

TEST(FullTextQuery, TermsPhrasesAndLetterCase) {
    // Flattens each parsed term to its parts joined by '|', so a quoted phrase shows as "0.9%|氯化钠"
    // and a single word as one part.
    const auto parts = [](std::string_view typed) {
        std::vector<std::string> out;
        for (const FullTextTerm& term : ParseFullTextQuery(typed)) {
            std::string joined;
            for (const std::u32string& part : term.parts) {
                joined += (joined.empty() ? "" : "|") + ToUtf8(part);
            }
            out.push_back(joined);
        }
        return out;
    };
    using V = std::vector<std::string>;
    // ASCII letters are lowered, so "QT" is searched as "qt".
    EXPECT_EQ(parts("QT间期 哺乳期"), (V{"qt间期", "哺乳期"}));
    EXPECT_EQ(parts("  \"0.9% 氯化钠\"  MG/KG "), (V{"0.9%|氯化钠", "mg/kg"}));
    // Curly quotes and the full-width space work as straight quotes and blanks do.
    EXPECT_EQ(parts("“每日 两次”　β"), (V{"每日|两次", "β"}));
    // Full-width letters are neither lowered nor narrowed, and a term typed twice is kept once.
    EXPECT_EQ(parts("ＱＴ 禁忌 禁忌"), (V{"ＱＴ", "禁忌"}));
    // An unclosed quote runs to the end of the input as one phrase.
    EXPECT_EQ(parts("\"未闭合 短语"), (V{"未闭合|短语"}));
    // Empty quotes and blanks alone give no terms.
    EXPECT_EQ(parts("\"\"   "), V{});
}

TEST(FullTextQuery, MatchesAsTheShownTextReads) {
    // The text is folded as the index folds it, so "qt" finds "QT" once, while "０.９%" finds
    // nothing because full-width digits stay distinct. The phrase "每日 两次" counts only the spaced
    // place, whereas "两次" counts both. "钠 每日" matches across the newline, so a phrase's blank
    // matches a line break. Punctuation such as "，" is matched literally.
    const std::u32string text = FoldedCharacters("每日 两次，每次0.9%氯化钠\n每日两次 QT间期");
    const struct {
        const char* typed;
        size_t occurrences;
    } cases[] = {{"每日", 2}, {"\"每日 两次\"", 1}, {"两次", 2},
                 {"qt", 1},   {"0.9%", 1},          {"\"钠 每日\"", 1},
                 {"日两", 1}, {"０.９%", 0},        {"次，每次0", 1}};
    for (const auto& c : cases) {
        const std::vector<FullTextTerm> terms = ParseFullTextQuery(c.typed);
        // Every case must parse to a single term, so terms[0] is the whole query.
        ASSERT_EQ(terms.size(), 1U) << c.typed;
        EXPECT_EQ(MatchTerm(text, terms[0]).occurrences, c.occurrences) << c.typed;
    }
}

// Every term of the table: the index's records against a scan of every record's shown text.
void ExpectSameAsScan(const std::string& folder, std::uint64_t seed) {
    RecordSource source(folder);
    // The scan is the reference: every record's shown text, with its kind and rowid.
    const std::vector<ScannedRecord> texts = ReadSearchedTexts(source);
    FullTextIndex index(folder + "/" + kFullTextFile, folder);
    // The index must hold exactly one entry per scanned record.
    ASSERT_EQ(index.RecordCount(), static_cast<std::int64_t>(texts.size()));
    // Up to 220 terms are drawn from the texts with this seed, and at least 200 must come back for
    // the comparison to cover enough queries.
    const std::vector<std::string> table = gendb::DrawSearchTerms(texts, seed, 220);
    ASSERT_GE(table.size(), 200U);
    int found = 0;
    for (const std::string& typed : table) {
        const std::vector<FullTextTerm> terms = ParseFullTextQuery(typed);
        // Keyed by kind and rowid, so order, grouping and duplicates do not affect the comparison.
        std::set<std::pair<RecordKind, std::int64_t>> scanned;
        for (const ScannedRecord& record : texts) {
            // A record counts only when it holds every term of the query.
            if (HoldsEveryTerm(record.text, terms)) {
                scanned.emplace(record.kind, record.rowid);
            }
        }
        std::set<std::pair<RecordKind, std::int64_t>> indexed;
        // Find returns one group of hits per record kind, and KeyOf turns each hit back into its
        // kind and rowid.
        for (const auto& group : index.Find(terms)) {
            for (const FullTextHit& hit : group) {
                indexed.insert(index.KeyOf(hit.record));
            }
        }
        // Any record that only one side finds fails the comparison, and the streamed term names
        // it.
        EXPECT_EQ(indexed, scanned) << typed;
        found += scanned.empty() ? 0 : 1;
    }
    // The table is drawn from the data: most of its terms are found somewhere.
    EXPECT_GT(found, static_cast<int>(table.size()) / 2);
}

// The sample databases are queried with seed 3.
TEST(FullTextIndexTest, FindsWhatAScanOfTheSampleFinds) {
    ExpectSameAsScan(ZEMORIX_SAMPLE_DB_DIR, 3);
}

class GeneratedFullText : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The folder name carries the process id, so concurrent runs do not share a folder.
        root_ = fs::temp_directory_path() / ("zemorix-fulltext-" + std::to_string(::getpid()));
        // Clears whatever an earlier run with the same process id left there.
        fs::remove_all(root_);
        gendb::GenerateDatabases(1, 5, root_.string());
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }
    // Shared by every test of the suite; it is generated once and removed after the last test.
    static fs::path root_;
};
fs::path GeneratedFullText::root_;

TEST_F(GeneratedFullText, FindsWhatAScanFinds) {
    ExpectSameAsScan(root_.string(), 17);
}

// Within each kind's group, rows whose name holds the term come first, then rows with more
// occurrences, then rows ordered by pinyin of their names.
TEST_F(GeneratedFullText, NamesFirstThenFrequencyThenPinyin) {
    FullTextIndex index(root_.string() + "/" + kFullTextFile, root_.string());
    RecordSource source(root_.string());
    for (const char* typed : {"治疗", "患者", "mg", "注射"}) {
        const std::vector<FullTextTerm> terms = ParseFullTextQuery(typed);
        for (const auto& group : index.Find(terms)) {
            for (size_t i = 1; i < group.size(); ++i) {
                const FullTextHit& a = group[i - 1];
                const FullTextHit& b = group[i];
                // nameHolds is compared with >=, so a hit whose name holds the term may precede
                // one whose name does not, but never the reverse.
                ASSERT_TRUE(a.nameHolds >= b.nameHolds) << typed;
                if (a.nameHolds == b.nameHolds) {
                    ASSERT_GE(a.occurrences, b.occurrences) << typed;
                }
                if (a.nameHolds == b.nameHolds && a.occurrences == b.occurrences) {
                    // A tie on both keys falls back to pinyin order, which is read from each hit's
                    // Detail name.
                    ASSERT_LE(
                        ComparePinyin(index.Detail(a, terms).name, index.Detail(b, terms).name), 0)
                        << typed;
                }
            }
        }
    }
}

TEST(FullTextIndexTest, RowsNameTheSectionAndMarkTheTerm) {
    const std::string folder = ZEMORIX_SAMPLE_DB_DIR;
    FullTextIndex index(folder + "/" + kFullTextFile, folder);
    const std::vector<FullTextTerm> terms = ParseFullTextQuery("双硫仑");
    const FullTextGroups groups = index.Find(terms);
    // Kinds index the groups by their enum value, and the compatibility group must have at least
    // one hit for this term.
    ASSERT_FALSE(groups[static_cast<size_t>(RecordKind::Compatibility)].empty());
    const FullTextDetail detail =
        index.Detail(groups[static_cast<size_t>(RecordKind::Compatibility)].front(), terms);
    // The matched term is marked inside the snippet with 〖 and 〗.
    EXPECT_NE(detail.snippet.find("〖双硫仑〗"), std::string::npos) << detail.snippet;
    EXPECT_FALSE(detail.target.empty());
    // Both the target and its row must be named so the row can lead to its source.
    EXPECT_FALSE(detail.targetRow.empty());
}

TEST(FullTextIndexTest, NotUsedOnceItsSourcesChange) {
    // Works on a copy, so the shared sample folder is never changed.
    const fs::path copy =
        fs::temp_directory_path() / ("zemorix-fulltext-stale-" + std::to_string(::getpid()));
    fs::remove_all(copy);
    fs::copy(ZEMORIX_SAMPLE_DB_DIR, copy);
    const std::string index = (copy / kFullTextFile).string();
    // An untouched copy's index is current.
    EXPECT_TRUE(FullTextIndexCurrent(index, copy.string()));
    const struct {
        const char* file;
        const char* change;
    } changes[] = {
        {"ktrx04.dat",
         "UPDATE n_news SET news_content = news_content || '新增一句' WHERE rowid = 1"},
        {"ktrx03.dat", "DELETE FROM q_ccmi WHERE rowid = 1"},
        {"ktrx02.dat", "UPDATE meta SET value = '00112233445566778899' WHERE name = 'decoder_key'"},
    };
    for (const auto& change : changes) {
        // Each change starts from a fresh copy, so only that one change can make the index stale.
        fs::remove_all(copy);
        fs::copy(ZEMORIX_SAMPLE_DB_DIR, copy);
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((copy / change.file).string().c_str(), &raw), SQLITE_OK);
        SqliteHandle db(raw);
        ASSERT_EQ(sqlite3_exec(raw, change.change, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(raw);
        // Closes the database before the check reads the files.
        db.reset();
        EXPECT_FALSE(FullTextIndexCurrent(index, copy.string())) << change.change;
    }
    // A missing index is never current.
    fs::remove(index);
    EXPECT_FALSE(FullTextIndexCurrent(index, copy.string()));
    fs::remove_all(copy);
}

}  // namespace
}  // namespace zemorix::store

namespace zemorix::fulltext {
namespace {

namespace fs = std::filesystem;

// A data folder whose index no longer matches its data: the window says so and offers to
// rebuild it into the user's cache folder; the rebuild runs while the program works on, and
// the databases are never written.
TEST(FullTextWindow, AStaleIndexIsNotUsedAndIsRebuiltInTheCacheFolder) {
    // The data sits in root/DB, and the cache folder set below is root/cache, so the test can tell
    // where the rebuild writes.
    const fs::path root =
        fs::temp_directory_path() / ("zemorix-fulltext-window-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path data = root / "DB";
    fs::create_directories(root);
    fs::copy(ZEMORIX_SAMPLE_DB_DIR, data);
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((data / "ktrx04.dat").string().c_str(), &raw), SQLITE_OK);
        store::SqliteHandle db(raw);
        // Gives article 1 a word that nothing else contains, so it is found only once the index
        // has been rebuilt.
        ASSERT_EQ(sqlite3_exec(raw,
                               "UPDATE n_news SET news_content = '<P>新增的独特词语鎏金</P>' "
                               "WHERE rowid = 1",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    // The data folder's entries are listed now so the test can prove the rebuild adds, removes and
    // renames nothing there.
    std::set<fs::path> before;
    for (const auto& entry : fs::directory_iterator(data)) {
        before.insert(entry.path());
    }

    testing::LoadedForm loaded(data.string());
    app::Program& program = *loaded.program;
    Form7& f = program.Form7();
    program.OpenFullTextSearch();
    // Waits for the check that compares the index with the data.
    f.AwaitCheck();
    EXPECT_NE(f.Label5.Caption().find("不一致"), std::string::npos) << f.Label5.Caption();
    EXPECT_TRUE(f.Picture4.Visible());
    f.Text2.SetText("鎏金");
    // The stale index is not used: the new word finds no rows.
    EXPECT_EQ(f.List1.ListCount(), 0);

    // Clicking the offer starts the rebuild; Picture5 shows while it runs and the offer hides.
    f.Picture4.UserClick();
    EXPECT_TRUE(f.Picture5.Visible());
    EXPECT_FALSE(f.Picture4.Visible());
    // The user closes the window and goes on in the main window while it is rebuilt.
    loaded.windows.CloseFront();
    // The main window still responds during the rebuild: this click must set Text12 to "1".
    loaded.form->Label1.UserClick();
    EXPECT_EQ(loaded.form->Text12.Text(), "1");
    program.OpenFullTextSearch();
    // Waits for the rebuild to finish, after which Picture5 is hidden again.
    f.Await();
    EXPECT_FALSE(f.Picture5.Visible());
    f.Text2.SetText("鎏金");
    // The new word is now found, giving two rows, and the first must read "文章（1）".
    ASSERT_EQ(f.List1.ListCount(), 2);
    EXPECT_EQ(f.List1.List(0), "文章（1）");
    // The rebuilt index lives in the cache folder that CachedIndexPath derives from the data
    // folder.
    EXPECT_TRUE(fs::exists(IndexKeeper::CachedIndexPath(data.string())));

    std::set<fs::path> after;
    for (const auto& entry : fs::directory_iterator(data)) {
        after.insert(entry.path());
    }
    // Not one entry of the data folder was added or removed.
    EXPECT_EQ(after, before);
    ::unsetenv("XDG_CACHE_HOME");
    fs::remove_all(root);
}

// Closing the window lets go of its results and the index's caches (the drugs' keys among them,
// which the compatibility rows need); opening it again searches at once, without a new check,
// and shows the same rows.
TEST(FullTextWindow, ClosedAndOpenedAgainItFindsTheSameRowsWithoutANewCheck) {
    // The sample index is current, so one check at the first opening suffices.
    testing::LoadedForm loaded(ZEMORIX_SAMPLE_DB_DIR);
    app::Program& program = *loaded.program;
    Form7& f = program.Form7();
    auto rows = [&f] {
        std::vector<std::string> shown;
        for (int r = 0; r < f.List1.ListCount(); ++r) {
            shown.push_back(f.List1.List(r));
        }
        return shown;
    };
    program.OpenFullTextSearch();
    f.AwaitCheck();
    f.Text2.SetText("双硫仑");
    const std::vector<std::string> first = rows();
    ASSERT_FALSE(first.empty());
    // At least one row must show the term marked.
    ASSERT_TRUE(std::any_of(first.begin(), first.end(), [](const std::string& row) {
        return row.find("〖双硫仑〗") != std::string::npos;
    }));

    loaded.windows.CloseFront();
    // Closing empties the list as well as dropping the caches.
    EXPECT_EQ(f.List1.ListCount(), 0);
    program.OpenFullTextSearch();
    // No AwaitCheck: the index checked before is used as it is.
    f.Text2.SetText("双硫仑");
    // The rows match, including the compatibility rows that need the drugs' keys to be loaded
    // again.
    EXPECT_EQ(rows(), first);
}

}  // namespace
}  // namespace zemorix::fulltext
