#include "store/query_forms.h"

#include <algorithm>

#include "store/ascii_case.h"
#include "store/database_connection.h"
#include "store/gram_candidates.h"
#include "store/initial_list.h"
#include "store/list_copy.h"
#include "store/narrow_rows.h"
#include "store/table_size.h"

namespace zemorix::store {

std::string KeySorted(std::string_view table, std::string_view condition, std::string_view order,
                      const NarrowLists& narrow, std::string_view orderIndex,
                      std::string_view readFrom) {
    // "limit -1" (no limit) keeps the inner order, which the engine would otherwise be free to
    // drop; "cross join" keeps the sorted keys as the outer loop.
    const std::string t(table);
    const std::string walked =
        orderIndex.empty() ? std::string() : " indexed by " + std::string(orderIndex);
    const bool copied = !readFrom.empty() && !narrow.outer.empty();
    const std::string keys = "(select rowid as zemorix_key" + narrow.inner + " from " +
                             (copied ? std::string(readFrom) : t) + walked + " where " +
                             std::string(condition) + " order by " + std::string(order) +
                             " limit -1) as k";
    if (!narrow.outer.empty()) {
        return "select " + narrow.outer + " from " + keys;
    }
    return "select t.* from " + keys + " cross join " + t + " as t on t.rowid = k.zemorix_key";
}

std::string Prefiltered(std::string_view table, std::string_view condition, std::string_view order,
                        const std::vector<std::string_view>& columns, std::string_view key,
                        const NarrowLists& narrow, std::optional<std::string_view> withoutContains,
                        std::string_view orderIndex, std::string_view readFrom) {
    // Walking an index reads every entry of it anyway: the candidates are tested, not looked up.
    const std::string where =
        CandidateCondition(table, condition, columns, key, withoutContains,
                           orderIndex.empty() ? CandidateReach::LookUp : CandidateReach::Scan);
    return KeySorted(table, where.empty() ? condition : where, order, narrow, orderIndex, readFrom);
}

std::string ByDrugNameRank(std::string_view condition, const std::vector<std::string_view>& columns,
                           std::string_view key, const NarrowLists& narrow,
                           std::optional<std::string_view> withoutContains, CandidateReach reach,
                           std::string_view readFrom) {
    const std::string where =
        CandidateCondition("q_medicine", condition, columns, key, withoutContains, reach);
    if (where.empty() || narrow.outerByDrugNameRank.empty()) {
        return "";
    }
    return "select " + narrow.outerByDrugNameRank + " from (select rowid as zemorix_key" +
           narrow.inner + " from " + (readFrom.empty() ? "q_medicine" : std::string(readFrom)) +
           " where " + where + " order by rowid limit -1) as k";
}

namespace {

// An index of TABLE on its name alone, ascending and whole, in the collation the column declares
// (the order of "order by name", ties by key); "" when there is none.
std::string NameIndex(const DatabaseConnection& connection, std::string_view table) {
    const std::string t(table);
    const char* declared = nullptr;
    if (sqlite3_table_column_metadata(connection.handle(), nullptr, t.c_str(), "name", nullptr,
                                      &declared, nullptr, nullptr, nullptr) != SQLITE_OK ||
        declared == nullptr) {
        return "";
    }
    const std::string collation(declared);
    const StatementCache::Lease indexes = connection.Statements().Prepare(
        "select l.name from pragma_index_list('" + t +
        "') as l where l.partial = 0 and (select count(*) from pragma_index_xinfo(l.name) "
        "where key = 1) = 1 and exists (select 1 from pragma_index_xinfo(l.name) where key = 1 "
        "and name = 'name' and \"desc\" = 0 and coll = ?1 collate nocase)");
    sqlite3_bind_text(indexes.get(), 1, collation.c_str(), -1, SQLITE_TRANSIENT);
    std::string found;
    if (sqlite3_step(indexes.get()) == SQLITE_ROW) {
        found = reinterpret_cast<const char*>(sqlite3_column_text(indexes.get(), 0));
    }
    sqlite3_reset(indexes.get());
    return found;
}

// The columns that the lists read of a table whose rows are read narrow; empty for the others.
std::vector<std::string_view> ReadColumns(std::string_view table) {
    if (table == "d_disease") {
        return {"name"};
    }
    if (table == "q_medicine") {
        return {"id", "name", "brand_name"};
    }
    return {};
}

// A query text as words (names and keywords), quoted values and single marks, with where each
// lies in the text. Anything else outside quotes: not a list's query.
struct Token {
    enum class Kind { Word, Value, Mark } kind;
    std::string_view text;
    size_t begin;
    size_t end;
};

bool WordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
}

std::optional<std::vector<Token>> Tokens(std::string_view sql) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        size_t end = i + 1;
        Token::Kind kind = Token::Kind::Mark;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        if (WordCharacter(c)) {
            kind = Token::Kind::Word;
            while (end < sql.size() && WordCharacter(sql[end])) {
                ++end;
            }
        } else if (c == '\'') {
            kind = Token::Kind::Value;
            for (;; ++end) {
                if (end >= sql.size()) {
                    return std::nullopt;
                }
                if (sql[end] == '\'') {
                    if (end + 1 < sql.size() && sql[end + 1] == '\'') {
                        ++end;
                        continue;
                    }
                    break;
                }
            }
            ++end;
        } else if (c != '*' && c != '(' && c != ')') {
            return std::nullopt;
        }
        tokens.push_back({kind, sql.substr(i, end - i), i, end});
        i = end;
    }
    return tokens;
}

// A quoted value's text, its doubled quotes undone.
std::string Unquoted(std::string_view quoted) {
    std::string value;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        value += quoted[i];
        if (quoted[i] == '\'') {
            ++i;
        }
    }
    return value;
}

// Reads the shapes of RecogniseListQuery over the tokens, front to back.
class ShapeReader {
  public:
    ShapeReader(std::string_view sql, const std::vector<Token>& tokens)
        : sql_(sql), tokens_(tokens) {}

    bool Word(std::string_view word) { return Take(Token::Kind::Word, word); }
    bool Mark(std::string_view mark) { return Take(Token::Kind::Mark, mark); }
    std::optional<std::string_view> AnyWord() {
        if (at_ < tokens_.size() && tokens_[at_].kind == Token::Kind::Word) {
            return tokens_[at_++].text;
        }
        return std::nullopt;
    }
    std::optional<std::string_view> AnyValue() {
        if (at_ < tokens_.size() && tokens_[at_].kind == Token::Kind::Value) {
            return tokens_[at_++].text;
        }
        return std::nullopt;
    }
    // The text up to the ")" that closes the one already taken, which is then taken too.
    std::optional<std::string_view> UpToClose() {
        const size_t first = at_;
        for (int depth = 0; at_ < tokens_.size(); ++at_) {
            if (tokens_[at_].kind != Token::Kind::Mark) {
                continue;
            }
            if (tokens_[at_].text == "(") {
                ++depth;
            } else if (depth > 0) {
                --depth;
            } else {
                if (at_ == first) {
                    return std::nullopt;
                }
                const std::string_view inner = Between(first, at_);
                ++at_;
                return inner;
            }
        }
        return std::nullopt;
    }
    size_t At() const { return at_; }
    bool AtEnd() const { return at_ == tokens_.size(); }
    // The text from token `first` to the one before `last`.
    std::string_view Between(size_t first, size_t last) const {
        return sql_.substr(tokens_[first].begin, tokens_[last - 1].end - tokens_[first].begin);
    }

  private:
    bool Take(Token::Kind kind, std::string_view text) {
        if (at_ < tokens_.size() && tokens_[at_].kind == kind && tokens_[at_].text == text) {
            ++at_;
            return true;
        }
        return false;
    }

    std::string_view sql_;
    const std::vector<Token>& tokens_;
    size_t at_ = 0;
};

// The within-condition of a nested query as `withoutContains`: its tests that a column the lists
// never read lacks the key are answered by the pairs (exact for such a key), so that the long
// texts behind a row are not read for them.
std::string WithinByPairs(const ListQuery& query) {
    const std::vector<std::string_view> read = ReadColumns(query.table);
    const std::optional<std::vector<Token>> tokens = Tokens(query.within);
    if (read.empty() || !tokens || !GramCandidatesExact(query.key)) {
        return query.within;
    }
    // Each test is "COLUMN not like '%KEY%'", the tests joined by "and"; anything else is kept.
    std::string within;
    size_t copied = 0;
    const std::vector<Token>& t = *tokens;
    for (size_t i = 0; i + 3 < t.size(); ++i) {
        const bool test = t[i].kind == Token::Kind::Word && t[i + 1].text == "not" &&
                          t[i + 2].text == "like" && t[i + 3].kind == Token::Kind::Value &&
                          (i == 0 || t[i - 1].text == "and") &&
                          (i + 4 == t.size() || t[i + 4].text == "and");
        if (!test || Unquoted(t[i + 3].text) != "%" + query.key + "%") {
            continue;
        }
        const std::string_view column = t[i].text;
        if (std::find(read.begin(), read.end(), column) != read.end()) {
            continue;
        }
        const std::string pairs = PairMembership(query.table, {column}, query.key);
        if (pairs.empty()) {
            continue;
        }
        within.append(query.within.substr(copied, t[i].begin - copied));
        within += std::string(column) + " is not null and not " + pairs;
        copied = t[i + 3].end;
    }
    within.append(query.within.substr(copied));
    return within;
}

// The names and keywords of an SQL text, outside its quoted values and identifiers in double
// quotes ("a.b" as one word).
std::vector<std::string_view> Words(std::string_view sql) {
    std::vector<std::string_view> words;
    for (size_t i = 0; i < sql.size();) {
        if (sql[i] == '\'' || sql[i] == '"') {
            const size_t close = sql.find(sql[i], i + 1);
            if (close == std::string_view::npos) {
                break;
            }
            if (sql[i] == '"') {
                words.push_back(sql.substr(i + 1, close - i - 1));
            }
            i = close + 1;  // a doubled quote starts the next value, read the same way
        } else if (WordCharacter(sql[i])) {
            size_t end = i;
            while (end < sql.size() && WordCharacter(sql[end])) {
                ++end;
            }
            words.push_back(sql.substr(i, end - i));
            i = end;
        } else {
            ++i;
        }
    }
    return words;
}

// An order as the copy `readFrom` of TABLE sorts its keys: the drugs' rank key looks the rank up
// by the copy's rowid, which is the drug's.
std::string ReadFromCopy(std::string_view order, std::string_view table,
                         std::string_view readFrom) {
    std::string read(order);
    if (readFrom.empty()) {
        return read;
    }
    const std::string qualified = std::string(table) + ".rowid";
    for (size_t at = read.find(qualified); at != std::string::npos;
         at = read.find(qualified, at + readFrom.size())) {
        read.replace(at, table.size(), readFrom);
    }
    return read;
}

}  // namespace

std::optional<ListQuery> RecogniseListQuery(std::string_view sql) {
    const std::optional<std::vector<Token>> tokens = Tokens(sql);
    if (!tokens) {
        return std::nullopt;
    }
    ShapeReader read(sql, *tokens);
    ListQuery query;
    if (!read.Word("select") || !read.Mark("*") || !read.Word("from")) {
        return std::nullopt;
    }
    const bool nested = read.Mark("(");
    if (nested && (!read.Word("select") || !read.Mark("*") || !read.Word("from"))) {
        return std::nullopt;
    }
    const std::optional<std::string_view> table = read.AnyWord();
    if (!table) {
        return std::nullopt;
    }
    query.table = *table;
    if (nested) {
        const std::optional<std::string_view> within =
            read.Word("where") ? read.UpToClose() : std::nullopt;
        if (!within) {
            return std::nullopt;
        }
        query.within = *within;
    }
    if (!read.Word("where")) {
        return std::nullopt;
    }
    const size_t first = read.At();
    std::optional<std::string> pattern;
    do {
        const std::optional<std::string_view> column = read.AnyWord();
        if (!column || !read.Word("like")) {
            return std::nullopt;
        }
        const std::optional<std::string_view> value = read.AnyValue();
        if (!value || (pattern && *pattern != Unquoted(*value))) {
            return std::nullopt;
        }
        pattern = Unquoted(*value);
        query.columns.emplace_back(*column);
    } while (read.Word("or"));
    query.condition = read.Between(first, read.At());
    if (read.Word("order")) {
        const std::optional<std::string_view> order =
            read.Word("by") ? read.AnyWord() : std::nullopt;
        if (!order) {
            return std::nullopt;
        }
        query.order = *order;
    }
    if (!read.AtEnd() || pattern->size() < 2 || pattern->back() != '%') {
        return std::nullopt;
    }
    query.contains = pattern->front() == '%';
    query.key = pattern->substr(query.contains ? 1 : 0, pattern->size() - (query.contains ? 2 : 1));
    return query;
}

std::string QueryForms::Executed(const DatabaseConnection& connection, std::string_view sql) const {
    const std::optional<ListQuery> query = RecogniseListQuery(sql);
    if (!query) {
        return "";
    }
    const std::vector<std::string_view> columns(query->columns.begin(), query->columns.end());
    // Every row the text reads must pass the within-condition and the condition both.
    std::string condition = query->condition;
    if (!query->within.empty()) {
        condition = query->within + " and " +
                    (columns.size() > 1 ? "(" + query->condition + ")" : query->condition);
    }
    if (query->key.empty()) {
        // "%" alone: every row with a value, which the pairs do not narrow.
        return query->order.empty() ? ""
                                    : KeySorted(connection, query->table, condition, query->order);
    }
    // Where the key is contained, the candidates decide the condition's tests by themselves
    // (exact keys); a key at the start is tested as written.
    std::optional<std::string> withoutContains;
    if (query->contains) {
        withoutContains = WithinByPairs(*query);
    }
    const std::optional<std::string_view> without =
        withoutContains ? std::optional<std::string_view>(*withoutContains) : std::nullopt;
    if (query->order.empty()) {
        // In table order: the candidates, read by rowid, give the rows in the text's order.
        return query->contains && connection.SearchGramsCurrent()
                   ? InTableOrderPrefiltered(query->table, condition, columns, query->key, without)
                   : "";
    }
    // The names and their pinyin codes have indexes that give a start's rows in order; the brand
    // columns have none that keeps the rows' order (by name, ties in table order), and the pairs
    // name the few rows that can match.
    const bool brand = query->table == "q_medicine" &&
                       (query->columns == std::vector<std::string>{"brand_name"} ||
                        query->columns == std::vector<std::string>{"brand_pinyin_short_name"});
    if (!query->contains && !brand) {
        return KeySorted(connection, query->table, condition, query->order);
    }
    return Filtered(connection, query->table, condition, query->order, columns, query->key,
                    without);
}

const QueryForms::TableShape& QueryForms::Shape(const DatabaseConnection& connection,
                                                std::string_view table) const {
    auto [at, added] = shapes_.try_emplace({&connection, std::string(table)});
    if (!added) {
        return at->second;
    }
    TableShape& shape = at->second;
    shape.largestKey = LargestRowid(connection, table);
    // The columns that the search's lists read. A disease's row holds several KB of texts on
    // pages of their own, and a list of thousands of drugs would otherwise visit each row twice
    // (to test it, then to read it in the sorted order).
    const std::vector<std::string_view> read = ReadColumns(table);
    if (read.empty()) {
        return shape;
    }
    if (table == "d_disease") {
        shape.nameIndex = NameIndex(connection, table);
    }
    const StatementCache::Lease whole =
        connection.Statements().Prepare("select * from " + std::string(table));
    for (int i = 0; i < sqlite3_column_count(whole.get()); ++i) {
        shape.columns.emplace_back(sqlite3_column_name(whole.get(), i));
    }
    shape.narrow = NarrowSelectLists(table, shape.columns, read);
    return shape;
}

std::string QueryForms::CopyToRead(const DatabaseConnection& connection, const TableShape& shape,
                                   std::string_view table, std::string_view tested,
                                   std::string_view order) {
    const ListCopy* copy = FindListCopy(table);
    if (copy == nullptr || shape.narrow.outer.empty() || !connection.ListCopyCurrent(table)) {
        return "";
    }
    for (std::string_view text : {tested, order}) {
        for (std::string_view word : Words(text)) {
            const auto named = [word](std::string_view column) {
                return EqualsIgnoringAsciiCase(word, column);
            };
            if (std::any_of(shape.columns.begin(), shape.columns.end(), named) &&
                std::none_of(copy->columns.begin(), copy->columns.end(), named)) {
                return "";
            }
        }
    }
    return std::string(copy->copy);
}

bool QueryForms::ManyCandidates(const DatabaseConnection& connection, const TableShape& shape,
                                std::string_view table,
                                const std::vector<std::string_view>& columns,
                                std::string_view key) {
    // Looking a row up by its key (1.5 µs at 100 ×, the candidates first sorted into a tree)
    // costs several times what reading it in a scan of the table does (0.35 µs), and the pairs
    // name a row several times: pair entries for half the table's rows make the scan the
    // cheaper way (a broad character, "性" on the overviews).
    const long long half = (shape.largestKey + 1) / 2;
    const std::string count = BoundedPairCount(table, columns, key, half);
    if (count.empty() || half <= 0) {
        return false;
    }
    const StatementCache::Lease counted = connection.Statements().Prepare(count);
    const bool many =
        sqlite3_step(counted.get()) == SQLITE_ROW && sqlite3_column_int64(counted.get(), 0) >= half;
    sqlite3_reset(counted.get());
    return many;
}

std::string QueryForms::SortKey(const DatabaseConnection& connection, std::string_view table,
                                std::string_view order) {
    // Drugs by name: by their names' ranks, where they are ready (the same order: equal ranks
    // exactly for names PINYIN finds equal, and the rows found in the same order), without
    // reading the names or comparing them.
    return table == "q_medicine" && order == "name" && connection.InitialListCurrent()
               ? std::string(kDrugNameRankKey)
               : std::string(order);
}

std::string QueryForms::PlainWhenSmall(const TableShape& shape, std::string_view table,
                                       std::string_view condition, std::string_view order) const {
    if (LargeForForms(shape.largestKey)) {
        return "";
    }
    return "select * from " + std::string(table) + " where " + std::string(condition) +
           " order by " + std::string(order);
}

bool QueryForms::Large(const DatabaseConnection& connection, std::string_view sql) const {
    const std::optional<ListQuery> query = RecogniseListQuery(sql);
    return query && LargeForForms(Shape(connection, query->table).largestKey);
}

std::string QueryForms::KeySorted(const DatabaseConnection& connection, std::string_view table,
                                  std::string_view condition, std::string_view order) const {
    const TableShape& shape = Shape(connection, table);
    if (std::string plain = PlainWhenSmall(shape, table, condition, order); !plain.empty()) {
        return plain;
    }
    const std::string sortKey = SortKey(connection, table, order);
    const std::string copy = CopyToRead(connection, shape, table, condition, sortKey);
    return store::KeySorted(table, condition, ReadFromCopy(sortKey, table, copy), shape.narrow, {},
                            copy);
}

std::string QueryForms::Filtered(const DatabaseConnection& connection, std::string_view table,
                                 std::string_view condition, std::string_view order,
                                 const std::vector<std::string_view>& columns, std::string_view key,
                                 std::optional<std::string_view> withoutContains) const {
    const TableShape& shape = Shape(connection, table);
    if (std::string plain = PlainWhenSmall(shape, table, condition, order); !plain.empty()) {
        return plain;
    }
    const std::string sortKey = SortKey(connection, table, order);
    const NarrowLists& narrow = shape.narrow;
    // What the form tests of each row: where the pairs decide the contains-tests, only the rest.
    const bool pairs =
        connection.SearchGramsCurrent() && !GramCandidates(table, columns, key).empty();
    const std::string_view tested =
        pairs && withoutContains && GramCandidatesExact(key) ? *withoutContains : condition;
    const std::string copy = CopyToRead(connection, shape, table, tested, sortKey);
    if (sortKey == kDrugNameRankKey && connection.SearchGramsCurrent()) {
        const CandidateReach reach = ManyCandidates(connection, shape, table, columns, key)
                                         ? CandidateReach::Scan
                                         : CandidateReach::LookUp;
        if (std::string ranked =
                ByDrugNameRank(condition, columns, key, narrow, withoutContains, reach, copy);
            !ranked.empty()) {
            return ranked;
        }
    }
    // A key of a character or two names many rows: walking the names' index in order reads
    // none of them and sorts nothing (a longer key's few rows are found faster by their keys).
    // A view of the shape's own string (a string and "" would make a temporary string).
    const std::string_view walked = sortKey == "name" && GramCandidatesExact(key)
                                        ? std::string_view(shape.nameIndex)
                                        : std::string_view();
    // A walk of the source's own index reads no row; the copy serves the other forms.
    const std::string readFrom = walked.empty() ? copy : std::string();
    const std::string readOrder = ReadFromCopy(sortKey, table, readFrom);
    return connection.SearchGramsCurrent()
               ? Prefiltered(table, condition, readOrder, columns, key, narrow, withoutContains,
                             walked, readFrom)
               : store::KeySorted(table, condition, readOrder, narrow, {}, readFrom);
}

}  // namespace zemorix::store
