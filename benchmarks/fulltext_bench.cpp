// zemorix-fulltext-bench DB_DIR [--sameness] [--compare]
// The full-text search on the databases in DB_DIR, as figures (one line "name value" each, ms
// unless said): the index built again into a file beside the others and timed, its size beside
// the size of the text it covers; the window's search (Form7: the query, the groups and the first
// page of 50 rows with their sections and marked text) for one two-character term, for three
// terms and for every term of a table of 220 drawn from the data by a seed, wall time per
// search. --sameness compares the records found with a scan of every record's shown text for
// every term of the table; --compare builds the engine's own full-text module with its trigram
// tokenizer on the same texts and times it on the same terms.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "app/program.h"
#include "forms/clipboard.h"
#include "forms/window.h"
#include "gendb/random_source.h"
#include "gendb/search_terms.h"
#include "store/fulltext_index.h"
#include "store/fulltext_text.h"
#include "store/medical_databases.h"
#include "store/sqlite_handles.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using zemorix::store::FullTextTerm;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void Figure(const std::string& name, double value) {
    std::printf("%s %.3f\n", name.c_str(), value);
}

bool IsChinese(char32_t c) {
    return c >= 0x4E00 && c <= 0x9FFF;
}

// A run of `length` Chinese characters from a random place of a random record; empty when a few
// tries find none.
std::u32string ChineseRun(const std::vector<zemorix::store::ScannedRecord>& records,
                          zemorix::gendb::RandomSource& random, size_t length,
                          const std::u32string* within = nullptr) {
    for (int tries = 0; tries < 200; ++tries) {
        const std::u32string& text =
            within != nullptr
                ? *within
                : records[static_cast<size_t>(random.Below(static_cast<int>(records.size())))].text;
        if (text.size() <= length) {
            continue;
        }
        const auto at = static_cast<size_t>(random.Below(static_cast<int>(text.size() - length)));
        const std::u32string run = text.substr(at, length);
        if (std::all_of(run.begin(), run.end(), IsChinese)) {
            return run;
        }
    }
    return {};
}

// The searched texts of every `every`-th record: enough to draw terms from at any size.
std::vector<zemorix::store::ScannedRecord> SomeTexts(const std::string& folder, int every) {
    zemorix::store::RecordSource source(folder);
    std::vector<zemorix::store::ScannedRecord> records;
    int i = 0;
    source.ForEach([&](const zemorix::store::SourceRecord& record) {
        if (i++ % every == 0) {
            records.push_back(
                {record.kind, record.rowid, zemorix::store::SearchedTextOf(record).characters});
        }
    });
    return records;
}

// The engine's full-text module with its trigram tokenizer over the same texts: build time,
// size, and the time of each term (a term of three characters or more by MATCH, a shorter one
// by LIKE, which the trigram index cannot serve and scans).
void CompareTrigrams(const std::string& folder, const std::vector<std::string>& terms) {
    const std::string path = folder + "/fulltext-trigram-compare.tmp";
    fs::remove(path);
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    zemorix::store::SqliteHandle db(raw);
    sqlite3_exec(raw,
                 "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
                 "CREATE VIRTUAL TABLE t USING fts5(body, tokenize='trigram');",
                 nullptr, nullptr, nullptr);
    const auto start = Clock::now();
    {
        zemorix::store::RecordSource source(folder);
        zemorix::store::StatementHandle insert =
            zemorix::store::PrepareOrThrow(raw, "INSERT INTO t(body) VALUES (?1)");
        source.ForEach([&](const zemorix::store::SourceRecord& record) {
            const std::string text =
                zemorix::store::ToUtf8(zemorix::store::SearchedTextOf(record).characters);
            sqlite3_reset(insert.get());
            sqlite3_bind_text(insert.get(), 1, text.c_str(), static_cast<int>(text.size()),
                              SQLITE_STATIC);
            sqlite3_step(insert.get());
        });
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    Figure("trigram_build_s", Ms(Clock::now() - start) / 1000);
    db.reset();
    Figure("trigram_bytes", static_cast<double>(fs::file_size(path)));
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    db.reset(raw);
    std::vector<double> matchTimes;
    std::vector<double> likeTimes;
    for (const std::string& typed : terms) {
        const std::vector<FullTextTerm> parsed = zemorix::store::ParseFullTextQuery(typed);
        if (parsed.size() != 1 || parsed[0].parts.size() != 1) {
            continue;
        }
        const std::string term = zemorix::store::ToUtf8(parsed[0].parts[0]);
        const bool match = parsed[0].parts[0].size() >= 3;
        std::string sql = match ? "SELECT count(*) FROM t WHERE t MATCH ?1"
                                : "SELECT count(*) FROM t WHERE body LIKE ?1";
        const std::string value = match ? "\"" + term + "\"" : "%" + term + "%";
        const auto t0 = Clock::now();
        zemorix::store::StatementHandle query = zemorix::store::PrepareOrThrow(raw, sql);
        sqlite3_bind_text(query.get(), 1, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(query.get());
        (match ? matchTimes : likeTimes).push_back(Ms(Clock::now() - t0));
    }
    Figure("trigram_match_3plus_p95", Percentile(matchTimes, 0.95));
    Figure("trigram_match_3plus_worst", Percentile(matchTimes, 1.0));
    Figure("trigram_like_1to2_p95", Percentile(likeTimes, 0.95));
    Figure("trigram_like_1to2_worst", Percentile(likeTimes, 1.0));
    db.reset();
    fs::remove(path);
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    bool sameness = false;
    bool compare = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sameness") {
            sameness = true;
        } else if (arg == "--compare") {
            compare = true;
        } else {
            folder = arg;
        }
    }
    if (folder.empty()) {
        std::cerr << "usage: zemorix-fulltext-bench DB_DIR [--sameness] [--compare]\n";
        return 2;
    }
    try {
        // The index built again, timed; the program then reads the one beside the databases.
        // (Written in place when the folder has none, as data generated without it.)
        const std::string beside = folder + "/" + zemorix::store::kFullTextFile;
        const bool missing = !fs::exists(beside);
        const std::string rebuilt = missing ? beside : folder + "/fulltext-rebuilt.tmp";
        auto start = Clock::now();
        zemorix::store::WriteFullTextIndex(folder, rebuilt);
        Figure("build_s", Ms(Clock::now() - start) / 1000);
        Figure("index_bytes", static_cast<double>(fs::file_size(rebuilt)));
        if (!missing) {
            fs::remove(rebuilt);
        }
        {
            zemorix::store::FullTextIndex index(folder + "/" + zemorix::store::kFullTextFile,
                                                folder);
            Figure("text_bytes", static_cast<double>(index.Figures().textBytes));
            Figure("records", static_cast<double>(index.RecordCount()));
        }

        // The terms: a table drawn from the data, two-character terms, triples from one record.
        const std::int64_t records = [&] {
            zemorix::store::FullTextIndex index(folder + "/" + zemorix::store::kFullTextFile,
                                                folder);
            return index.RecordCount();
        }();
        const int every = static_cast<int>(std::max<std::int64_t>(1, records / 5000));
        const std::vector<zemorix::store::ScannedRecord> texts =
            sameness ? SomeTexts(folder, 1) : SomeTexts(folder, every);
        const std::vector<std::string> table = zemorix::gendb::DrawSearchTerms(texts, 3, 220);
        zemorix::gendb::RandomSource random(3, "fulltext_bench");
        std::vector<std::string> twos;
        std::vector<std::string> threes;
        while (twos.size() < 40) {
            twos.push_back(zemorix::store::ToUtf8(ChineseRun(texts, random, 2)));
        }
        while (threes.size() < 40) {
            const auto& record =
                texts[static_cast<size_t>(random.Below(static_cast<int>(texts.size())))];
            std::string query;
            for (int k = 0; k < 3; ++k) {
                const std::u32string run = ChineseRun(texts, random, 2, &record.text);
                query += (k > 0 ? " " : "") + zemorix::store::ToUtf8(run);
            }
            threes.push_back(query);
        }

        // The window's search, as typing a term into it runs it.
        zemorix::forms::MemoryClipboard clipboard;
        zemorix::forms::Desktop desktop;
        desktop.clipboard = &clipboard;
        zemorix::app::Program program(
            desktop, [folder] { return zemorix::store::MedicalDatabases::OpenInFolder(folder); });
        program.Form1().Load();
        zemorix::fulltext::Form7& form7 = program.Form7();
        form7.Load();
        form7.Await();
        const auto search = [&form7](const std::string& typed) {
            form7.Text2.SetText("");
            const auto t0 = Clock::now();
            form7.Text2.SetText(typed);
            return Ms(Clock::now() - t0);
        };
        const auto series = [&](const std::vector<std::string>& queries, int rounds) {
            std::vector<double> times;
            for (int r = 0; r < rounds; ++r) {
                for (const std::string& q : queries) {
                    times.push_back(search(q));
                }
            }
            return times;
        };
        series(twos, 1);  // the index's pages read once, as after the first searches of a session
        const std::vector<double> one = series(twos, 5);
        Figure("one_term_p50", Percentile(one, 0.5));
        Figure("one_term_p95", Percentile(one, 0.95));
        {
            // Where the time goes: the records found alone, without the page's rows.
            zemorix::store::FullTextIndex index(folder + "/" + zemorix::store::kFullTextFile,
                                                folder);
            std::vector<double> times;
            for (int r = 0; r < 5; ++r) {
                for (const std::string& q : twos) {
                    const auto t0 = Clock::now();
                    index.Find(zemorix::store::ParseFullTextQuery(q));
                    times.push_back(Ms(Clock::now() - t0));
                }
            }
            Figure("one_term_records_only_p95", Percentile(times, 0.95));
        }
        const std::vector<double> three = series(threes, 5);
        Figure("three_terms_p50", Percentile(three, 0.5));
        Figure("three_terms_p95", Percentile(three, 0.95));
        std::vector<double> worstOfTable;
        std::string worstTerm;
        double worst = 0;
        for (const std::string& typed : table) {
            std::vector<double> times = {search(typed), search(typed), search(typed)};
            const double median = Percentile(times, 0.5);
            worstOfTable.push_back(median);
            if (median > worst) {
                worst = median;
                worstTerm = typed;
            }
        }
        Figure("table_terms", static_cast<double>(table.size()));
        Figure("table_p50", Percentile(worstOfTable, 0.5));
        Figure("table_worst", worst);
        std::printf("table_worst_term %s\n", worstTerm.c_str());

        if (sameness) {
            zemorix::store::FullTextIndex index(folder + "/" + zemorix::store::kFullTextFile,
                                                folder);
            int differences = 0;
            int found = 0;
            for (const std::string& typed : table) {
                const std::vector<FullTextTerm> terms = zemorix::store::ParseFullTextQuery(typed);
                std::set<std::pair<zemorix::store::RecordKind, std::int64_t>> scanned;
                for (const auto& record : texts) {
                    if (zemorix::store::HoldsEveryTerm(record.text, terms)) {
                        scanned.emplace(record.kind, record.rowid);
                    }
                }
                std::set<std::pair<zemorix::store::RecordKind, std::int64_t>> indexed;
                for (const auto& group : index.Find(terms)) {
                    for (const auto& hit : group) {
                        indexed.insert(index.KeyOf(hit.record));
                    }
                }
                differences += indexed == scanned ? 0 : 1;
                found += scanned.empty() ? 0 : 1;
            }
            Figure("sameness_terms", static_cast<double>(table.size()));
            Figure("sameness_terms_found", found);
            Figure("sameness_differences", differences);
        }
        if (compare) {
            std::vector<std::string> compared = table;
            compared.insert(compared.end(), twos.begin(), twos.end());
            CompareTrigrams(folder, compared);
        }
    } catch (const std::exception& error) {
        std::cerr << "zemorix-fulltext-bench: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
