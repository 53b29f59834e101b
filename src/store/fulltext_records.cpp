/*
 * Reads the records that the full-text index covers from the three databases of a data folder, and
 * turns each stored row into a SourceRecord: a name, a target that leads to it, and headed
 * sections in page order. Encoded columns go through a FieldDecoder, one for the diseases'
 * database and one for the drugs' database, each keyed by that database's meta table. Package
 * inserts, questions and compatibility warnings find their drug through a drug index that is built
 * on first need and kept until ReleaseMemory. ForEach walks every table kind by kind, Read
 * composes one row again, and Fingerprints describes the tables both of them read.
 */
#include "store/fulltext_records.h"

#include <array>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "store/field_decoder.h"
#include "store/fulltext_text.h"
#include "store/manual_columns.h"
#include "store/pinyin_collation.h"
#include "store/read_only_vfs.h"

namespace zemorix::store {
namespace {

// How a column is kept: AsIs is returned as read, Encoded goes through the database's decoder, and
// EncodedQuotes is decoded and then has each doubled quote collapsed to one.
enum class Stored { AsIs, Encoded, EncodedQuotes };
// Structure drops paired spaces and every '?', while Pharmacokinetics drops only every '?'.
enum class Cleanup { None, Structure, Pharmacokinetics };

struct Part {
    int column;  // position in "select rowid, *": the table's position + 1
    std::string_view heading;
    Stored stored;
    int tab = -1;
    Cleanup cleanup = Cleanup::None;
};

// The disease page, in its order: positions of d_disease (+1 for the rowid read first). The
// overview (9, else 8) and the expert opinion (by name) are handled apart.
constexpr std::array<Part, 3> kDiseaseNames{{
    {3, "【拼音码】", Stored::AsIs},
    {4, "【英文名称】", Stored::AsIs},
    {5, "【别称】", Stored::AsIs},
}};
// The entries follow the page's order, not the column order: treatment (18) comes before
// complications (16), and prevention (11) near the end.
constexpr std::array<Part, 11> kDiseaseBody{{
    {6, "【流行病学】", Stored::EncodedQuotes},
    {7, "【病因及发病机制】", Stored::EncodedQuotes},
    {8, "【病理生理】", Stored::EncodedQuotes},
    {12, "【临床表现】", Stored::EncodedQuotes},
    {13, "【检查】", Stored::EncodedQuotes},
    {14, "【诊断】", Stored::EncodedQuotes},
    {15, "【鉴别诊断】", Stored::EncodedQuotes},
    {18, "【治疗】", Stored::EncodedQuotes},
    {16, "【并发症】", Stored::EncodedQuotes},
    {11, "【预防】", Stored::EncodedQuotes},
    {17, "【预后】", Stored::EncodedQuotes},
}};

// The package-insert tabs, by q_manual column name, tab by tab.
struct InsertPart {
    // The column is looked up by name in the statement, so the package-insert table's column
    // positions never need to be known.
    std::string_view column;
    std::string_view heading;
    Stored stored;
    int tab;
    Cleanup cleanup = Cleanup::None;
};
// "indications" is listed twice, so the same text is added once under tab 0 and again under tab 1.
constexpr std::array<InsertPart, 22> kInsertParts{{
    {"formula", "【分子式】", Stored::AsIs, 0},
    {"structured", "【分子结构】", Stored::Encoded, 0, Cleanup::Structure},
    {"molecular_weight", "【分子量】", Stored::AsIs, 0},
    {"main_components", "【主要成分】", Stored::Encoded, 0},
    {"action_type", "【剂型】", Stored::AsIs, 0},
    {"description", "【性状】", Stored::Encoded, 0},
    {"pharmacological_action", "【药理毒理】", Stored::Encoded, 0},
    {"pharmacokinetic", "【药代动力学】", Stored::Encoded, 0, Cleanup::Pharmacokinetics},
    {"indications", "【适用症】", Stored::Encoded, 0},
    {"specification", "【规格】", Stored::AsIs, 0},
    {"storage", "【储藏】", Stored::Encoded, 0},
    {"package", "【包装】", Stored::AsIs, 0},
    {"indications", "【适用症】", Stored::Encoded, 1},
    {"usage_dosage", "【用法与用量】", Stored::Encoded, 1},
    {"adverse_reactions", "【不良反应】", Stored::Encoded, 2},
    {"contraindication", "【禁忌】", Stored::Encoded, 2},
    {"attentions", "【注意事项】", Stored::Encoded, 2},
    {"gravida_use", "【孕妇及哺乳期妇女用药】", Stored::AsIs, 2},
    {"children_use", "【儿童用药】", Stored::AsIs, 2},
    {"old_use", "【老人用药】", Stored::AsIs, 2},
    {"interaction", "【相互作用】", Stored::AsIs, 2},
    {"overdose", "【药物过量】", Stored::Encoded, 2},
}};
// The tab that shows common questions, both the three answers of a package insert and a q_ccmi
// record.
constexpr int kCommonQuestionsTab = 3;

// Each search resumes just past the inserted text, so replacement text is never rescanned, and
// with an empty `to` it resumes at the same place. Example: four quotes with "\"\""→"\"" become
// two quotes, and three spaces with "  "→"" become one space.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// A NULL column gives an empty string, and the byte count is passed so that the whole stored value
// is copied, embedded NULs included.
std::string ColumnText(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text == nullptr
               ? std::string()
               : std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, column)));
}

// An empty column is returned untouched, so the decoder only ever sees non-empty text.
std::string Stored(sqlite3_stmt* row, int column, Stored stored, const FieldDecoder& decoder) {
    std::string text = ColumnText(row, column);
    if (text.empty() || stored == Stored::AsIs) {
        return text;
    }
    text = decoder(text);
    if (stored == Stored::EncodedQuotes) {
        ReplaceAll(text, "\"\"", "\"");
    }
    return text;
}

// Empty text adds no section, so a page never shows a heading without body. Both heading and text
// are converted with DisplayedText, so sections hold text as shown.
void AddSection(SourceRecord& record, std::string_view heading, const std::string& html,
                int tab = -1) {
    if (html.empty()) {
        return;
    }
    record.sections.push_back({DisplayedText(heading), DisplayedText(html), tab});
}

// Matches the statement's result column names exactly, and gives -1 when no column has that name.
int ColumnIndex(sqlite3_stmt* statement, std::string_view name) {
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        if (name == sqlite3_column_name(statement, i)) {
            return i;
        }
    }
    return -1;
}

// The error names the path, with SQLite's message when a handle was created. The pinyin collation
// is registered on each connection so that SQL using it can run there.
SqliteHandle OpenSource(const std::string& path) {
    SqliteHandle db;
    if (OpenReadOnly(path, db) != SQLITE_OK) {
        throw std::runtime_error(path + ": " +
                                 (db ? sqlite3_errmsg(db.get()) : std::string("cannot open")));
    }
    RegisterPinyinCollation(db.get());
    return db;
}

// Gives an empty string when the meta table has no row of that name.
std::string MetaValue(sqlite3* db, const char* name) {
    StatementHandle statement = PrepareOrThrow(db, "SELECT value FROM meta WHERE name = ?1");
    sqlite3_bind_text(statement.get(), 1, name, -1, SQLITE_STATIC);
    return sqlite3_step(statement.get()) == SQLITE_ROW ? ColumnText(statement.get(), 0)
                                                       : std::string();
}

// A missing or unparsable key falls back to a default-constructed DecoderKey rather than failing.
std::unique_ptr<FieldDecoder> DecoderOf(sqlite3* db) {
    const std::optional<DecoderKey> key = ParseDecoderKey(MetaValue(db, "decoder_key"));
    return std::make_unique<FieldDecoder>(key.value_or(DecoderKey{}));
}

// Only used for the progress total in ForEach, and gives 0 when the query yields no row.
std::int64_t RowCount(sqlite3* db, const char* table) {
    StatementHandle statement = PrepareOrThrow(db, std::string("SELECT count(*) FROM ") + table);
    return sqlite3_step(statement.get()) == SQLITE_ROW ? sqlite3_column_int64(statement.get(), 0)
                                                       : 0;
}

// Every column of a table, in its order.
std::vector<std::string> AllColumns(sqlite3* db, const char* table) {
    StatementHandle info = PrepareOrThrow(db, std::string("PRAGMA table_info(") + table + ")");
    std::vector<std::string> columns;
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
        columns.push_back(ColumnText(info.get(), 1));
    }
    return columns;
}

// Pairs a record kind with the table its records are read from.
struct KindQuery {
    RecordKind kind;
    const char* table;
};
// Kept in RecordKind order: entry k is paired with databases[k] in ForEach and Read, and also
// gives the order of the search's groups.
constexpr std::array<KindQuery, kRecordKinds> kKindTables{{
    {RecordKind::Disease, "d_disease"},
    {RecordKind::Insert, "q_manual"},
    {RecordKind::Question, "q_ccmi"},
    {RecordKind::Article, "n_news"},
    {RecordKind::Compatibility, "q_compatibility_desc"},
}};

}  // namespace

// Any value outside the five kinds gives an empty caption.
std::string_view KindCaption(RecordKind kind) {
    switch (kind) {
        case RecordKind::Disease:
            return "疾病";
        case RecordKind::Insert:
            return "药品说明书";
        case RecordKind::Question:
            return "常见问题";
        case RecordKind::Article:
            return "文章";
        case RecordKind::Compatibility:
            return "配伍";
    }
    return "";
}

// starts takes each section's offset before its heading, so a match position can be traced back to
// its section. Example: sections ("", "Flu") and ("【别称】", "x") give characters "flu\n【别称】\nx\n"
// and starts {0, 4} when folded. Unfolded, they give "Flu\n…" at the same places.
SearchedText SearchedTextOf(const SourceRecord& record, bool fold) {
    SearchedText out;
    for (const TextSection& section : record.sections) {
        out.starts.push_back(out.characters.size());
        if (!section.heading.empty()) {
            out.characters +=
                fold ? FoldedCharacters(section.heading) : ToCharacters(section.heading);
            out.characters += U'\n';
        }
        out.characters += fold ? FoldedCharacters(section.text) : ToCharacters(section.text);
        out.characters += U'\n';
    }
    return out;
}

// The drugs by the keys that reach them from the other tables: the first drug (in stored
// order) of each package insert, of each name and of each pure name.
struct RecordSource::Drugs {
    struct Drug {
        std::string name;
        std::string row;  // as the search's result list shows it
    };
    // Keyed by manual_id; try_emplace keeps the first drug in rowid order, so a later duplicate
    // key never replaces it.
    std::unordered_map<std::string, Drug> byManual;
    std::unordered_map<std::string, Drug> byName;
    // Filled only from rows with a non-empty pure_name.
    std::unordered_map<std::string, Drug> byPureName;
    // The first pair of drugs of each compatibility warning.
    std::unordered_map<std::string, std::pair<std::string, std::string>> pairs;
};

// Members are built in declaration order, so both connections are open before the decoders read
// their meta tables. Any file that cannot be opened throws from OpenSource with its path.
RecordSource::RecordSource(const std::string& dataFolder)
    : diseases_(OpenSource(dataFolder + "/ktrx02.dat")),
      drugs_(OpenSource(dataFolder + "/ktrx03.dat")),
      info_(OpenSource(dataFolder + "/ktrx04.dat")),
      diseaseDecoder_(DecoderOf(diseases_.get())),
      drugDecoder_(DecoderOf(drugs_.get())) {}

RecordSource::~RecordSource() = default;

// Dropping drugIndex_ makes the next DrugIndex call rebuild it from q_medicine and
// q_compatibility.
void RecordSource::ReleaseMemory() {
    drugIndex_.reset();
    for (sqlite3* connection : {diseases_.get(), drugs_.get(), info_.get()}) {
        sqlite3_db_release_memory(connection);
    }
}

// Built once on first use and only needed by inserts, questions and compatibility warnings. A
// drug's row is its name, with the brand in parentheses when there is one: name "A" and brand "B"
// give "A(B)".
const RecordSource::Drugs& RecordSource::DrugIndex() {
    if (drugIndex_) {
        return *drugIndex_;
    }
    auto drugs = std::make_unique<Drugs>();
    StatementHandle medicines = PrepareOrThrow(
        drugs_.get(),
        "SELECT name, brand_name, manual_id, pure_name FROM q_medicine ORDER BY rowid");
    while (sqlite3_step(medicines.get()) == SQLITE_ROW) {
        Drugs::Drug drug{ColumnText(medicines.get(), 0), {}};
        const std::string brand = ColumnText(medicines.get(), 1);
        drug.row = brand.empty() ? drug.name : drug.name + "(" + brand + ")";
        drugs->byManual.try_emplace(ColumnText(medicines.get(), 2), drug);
        drugs->byName.try_emplace(drug.name, drug);
        const std::string pure = ColumnText(medicines.get(), 3);
        if (!pure.empty()) {
            drugs->byPureName.try_emplace(pure, drug);
        }
    }
    StatementHandle pairs =
        PrepareOrThrow(drugs_.get(), "SELECT error_id, m1, m2 FROM q_compatibility ORDER BY rowid");
    while (sqlite3_step(pairs.get()) == SQLITE_ROW) {
        drugs->pairs.try_emplace(ColumnText(pairs.get(), 0), ColumnText(pairs.get(), 1),
                                 ColumnText(pairs.get(), 2));
    }
    drugIndex_ = std::move(drugs);
    return *drugIndex_;
}

// Compose never clears target or targetRow. ForEach clears them before each row, and Read presets
// them, so an insert keeps the target it was given.
void RecordSource::Compose(RecordKind kind, sqlite3_stmt* row, SourceRecord& record) {
    record.kind = kind;
    record.rowid = sqlite3_column_int64(row, 0);
    record.sections.clear();
    switch (kind) {
        case RecordKind::Disease: {
            // "select rowid, *": the table's position p is column p + 1.
            record.name = ColumnText(row, 2);
            record.target = record.name;
            AddSection(record, "", record.name);
            for (const Part& part : kDiseaseNames) {
                AddSection(record, part.heading, ColumnText(row, part.column));
            }
            // The decoded column 10 is preferred, and column 9 is used as stored only when the
            // decoded text is empty.
            const std::string overview = Stored(row, 10, Stored::EncodedQuotes, *diseaseDecoder_);
            AddSection(record, "【概述】", overview.empty() ? ColumnText(row, 9) : overview);
            for (const Part& part : kDiseaseBody) {
                AddSection(record, part.heading,
                           Stored(row, part.column, part.stored, *diseaseDecoder_));
            }
            // The expert opinion is found by name because it may be absent. Without that column
            // the disease has no such section.
            const int prompt = ColumnIndex(row, "prompt");
            if (prompt >= 0) {
                AddSection(record, "【专家意见】",
                           Stored(row, prompt, Stored::EncodedQuotes, *diseaseDecoder_));
            }
            break;
        }
        case RecordKind::Insert: {
            record.name = ColumnText(row, ColumnIndex(row, "medicine_name"));
            const Drugs& drugs = DrugIndex();
            const auto drug = drugs.byManual.find(ColumnText(row, ColumnIndex(row, "id")));
            // A preset target, passed in by Read from the index, wins over the lookup, so the
            // question headings below match the text the index was built from.
            if (record.target.empty() && drug != drugs.byManual.end()) {
                record.target = drug->second.name;
                record.targetRow = drug->second.row;
            }
            AddSection(record, "", record.name);
            for (const InsertPart& part : kInsertParts) {
                std::string text =
                    Stored(row, ColumnIndex(row, part.column), part.stored, *drugDecoder_);
                // Structure first removes paired spaces; the check below then also strips '?' for
                // both cleanups.
                if (part.cleanup == Cleanup::Structure) {
                    ReplaceAll(text, "  ", "");
                }
                if (part.cleanup != Cleanup::None) {
                    std::erase(text, '?');
                }
                AddSection(record, part.heading, text, part.tab);
            }
            // The common questions, by position, each under its question about the drug.
            const std::string name = record.target;
            const std::array<std::string, 3> questions = {"【" + name + "用于治疗哪些病症？】",
                                                          "【如何正确使用" + name + "？】",
                                                          "【使用" + name + "有哪些不良反应？】"};
            // Answer i sits at the table's position kManualFirstAnswer + i, one more in this row
            // because rowid is read first, and it is shown under questions[i].
            for (size_t i = 0; i < kManualAnswers; ++i) {
                AddSection(record, questions[i],
                           Stored(row, static_cast<int>(kManualFirstAnswer + 1 + i),
                                  Stored::Encoded, *drugDecoder_),
                           kCommonQuestionsTab);
            }
            break;
        }
        case RecordKind::Question: {
            record.name = ColumnText(row, ColumnIndex(row, "medicine_name"));
            const Drugs& drugs = DrugIndex();
            // When no drug carries exactly this name, the lookup falls back to the drugs' pure
            // names.
            auto drug = drugs.byName.find(record.name);
            if (drug == drugs.byName.end()) {
                drug = drugs.byPureName.find(record.name);
            }
            if (drug != drugs.byName.end() && drug != drugs.byPureName.end()) {
                record.target = drug->second.name;
                record.targetRow = drug->second.row;
            }
            AddSection(record, "", record.name);
            AddSection(record, "【常见问题】", ColumnText(row, ColumnIndex(row, "content")),
                       kCommonQuestionsTab);
            break;
        }
        case RecordKind::Article:
            record.name = ColumnText(row, ColumnIndex(row, "news_title"));
            record.target = record.name;
            AddSection(record, "", record.name);
            AddSection(record, "【正文】", ColumnText(row, ColumnIndex(row, "news_content")));
            break;
        case RecordKind::Compatibility: {
            record.name = ColumnText(row, ColumnIndex(row, "error_title"));
            const Drugs& drugs = DrugIndex();
            // target takes the first drug (m1) and targetRow the second (m2) of the first
            // q_compatibility row with this error_id.
            const auto pair = drugs.pairs.find(ColumnText(row, ColumnIndex(row, "error_id")));
            if (pair != drugs.pairs.end()) {
                record.target = pair->second.first;
                record.targetRow = pair->second.second;
            }
            AddSection(record, "", record.name);
            AddSection(record, "【配伍禁忌】", ColumnText(row, ColumnIndex(row, "error_content")));
            break;
        }
    }
}

// All tables are counted before reading so that `all` is known up front. Progress is reported
// every 256 records, at the last record, and once more at the end, even with no records (0, 0).
// With 1000 records the calls come at 256, 512, 768, 1000, then 1000 again.
void RecordSource::ForEach(const std::function<void(const SourceRecord&)>& visit,
                           const std::function<void(std::int64_t, std::int64_t)>& progress) {
    std::int64_t all = 0;
    // Indexed by kind: diseases in ktrx02, inserts, questions and compatibility warnings in
    // ktrx03, articles in ktrx04.
    std::array<sqlite3*, kRecordKinds> databases{diseases_.get(), drugs_.get(), drugs_.get(),
                                                 info_.get(), drugs_.get()};
    for (size_t k = 0; k < kKindTables.size(); ++k) {
        all += RowCount(databases[k], kKindTables[k].table);
    }
    std::int64_t done = 0;
    SourceRecord record;
    for (size_t k = 0; k < kKindTables.size(); ++k) {
        StatementHandle rows =
            PrepareOrThrow(databases[k], std::string("SELECT rowid, * FROM ") +
                                             kKindTables[k].table + " ORDER BY rowid");
        while (sqlite3_step(rows.get()) == SQLITE_ROW) {
            // The record is reused across rows, and Compose sets a target only when it finds one,
            // so the last row's target must not carry over.
            record.target.clear();
            record.targetRow.clear();
            Compose(kKindTables[k].kind, rows.get(), record);
            visit(record);
            if (progress && (++done % 256 == 0 || done == all)) {
                progress(done, all);
            }
        }
    }
    if (progress) {
        progress(all, all);
    }
}

// Returns nullopt when no row has this rowid any more. The given target and targetRow are set
// before Compose so that an insert's headings use the index's drug name.
std::optional<SourceRecord> RecordSource::Read(RecordKind kind, std::int64_t rowid,
                                               const std::string& target,
                                               const std::string& targetRow) {
    const auto k = static_cast<size_t>(kind);
    std::array<sqlite3*, kRecordKinds> databases{diseases_.get(), drugs_.get(), drugs_.get(),
                                                 info_.get(), drugs_.get()};
    StatementHandle row =
        PrepareOrThrow(databases[k], std::string("SELECT rowid, * FROM ") + kKindTables[k].table +
                                         " WHERE rowid = ?1");
    sqlite3_bind_int64(row.get(), 1, rowid);
    if (sqlite3_step(row.get()) != SQLITE_ROW) {
        return std::nullopt;
    }
    SourceRecord record;
    // The target as the index holds it: the drug's name is part of the questions' headings.
    record.target = target;
    record.targetRow = targetRow;
    Compose(kind, row.get(), record);
    return record;
}

// d_disease and q_manual are described by all their columns, since Compose reads them by position
// and broadly by name. Each other table lists only the columns read from it. The meta tables of
// ktrx02 and ktrx03 are included because the decoder keys come from them. Each entry is named
// "file.table", for example "ktrx03.q_manual".
std::vector<std::pair<std::string, SourceFingerprint>> RecordSource::Fingerprints() {
    struct Source {
        sqlite3* db;
        const char* file;
        DerivedSource source;
    };
    const std::vector<Source> sources = {
        {diseases_.get(), "ktrx02", {"d_disease", AllColumns(diseases_.get(), "d_disease"), {}}},
        {diseases_.get(), "ktrx02", {"meta", {"name", "value"}, {}}},
        {drugs_.get(), "ktrx03", {"q_manual", AllColumns(drugs_.get(), "q_manual"), {}}},
        {drugs_.get(),
         "ktrx03",
         {"q_medicine", {"name", "brand_name", "manual_id", "pure_name"}, {}}},
        {drugs_.get(), "ktrx03", {"q_ccmi", {"medicine_name", "content"}, {}}},
        {drugs_.get(), "ktrx03", {"q_compatibility", {"error_id", "m1", "m2"}, {}}},
        {drugs_.get(),
         "ktrx03",
         {"q_compatibility_desc", {"error_id", "error_title", "error_content"}, {}}},
        {drugs_.get(), "ktrx03", {"meta", {"name", "value"}, {}}},
        {info_.get(), "ktrx04", {"n_news", {"news_title", "news_content"}, {}}},
    };
    std::vector<std::pair<std::string, SourceFingerprint>> out;
    for (const Source& source : sources) {
        out.emplace_back(std::string(source.file) + "." + source.source.table,
                         FingerprintOf(source.db, source.source));
    }
    return out;
}

}  // namespace zemorix::store
