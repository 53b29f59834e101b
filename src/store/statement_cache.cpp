/*
 * Keeps the prepared SQLite statements of one connection for reuse. A statement is keyed by its
 * query text, or by the shaped text when EqualityShape turns the literals after "=" into ?1, ?2
 * and so on. Prepare takes a kept statement or prepares a new one, binds the shape's values and
 * lends it as a Lease. Lease::Release hands it back through a weak pointer to the shared State,
 * which resets it and files it in one of two recency lists. When the cache is gone, or the lease
 * came from PrepareOnce, the statement is finalized instead.
 */
#include "store/statement_cache.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <list>
#include <utility>

#include "store/drug_name_ranks.h"
#include "store/engine_failure.h"
#include "store/store_error.h"

namespace zemorix::store {

namespace {

// A quote, a parameter, a quoted name or what may begin a comment.
bool EndsPlainStretch(char c) {
    switch (c) {
        case '\'':
        case '?':
        case ':':
        case '@':
        case '$':
        case '"':
        case '[':
        case '`':
        case '-':
        case '/':
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<QueryShape> EqualityShape(std::string_view sql) {
    QueryShape shape;
    shape.text.reserve(sql.size());
    size_t at = 0;
    while (at < sql.size()) {
        // A plain stretch is copied whole: the long forms given to the engine are mostly plain.
        size_t stop = at;
        while (stop < sql.size() && !EndsPlainStretch(sql[stop])) {
            ++stop;
        }
        shape.text.append(sql.substr(at, stop - at));
        at = stop;
        if (at >= sql.size()) {
            break;
        }
        const char c = sql[at];
        if (c == '-' || c == '/') {
            if (at + 1 < sql.size() && sql[at + 1] == (c == '-' ? '-' : '*')) {
                return std::nullopt;  // a comment
            }
            shape.text += c;
            ++at;
            continue;
        }
        // What is left is '?', ':', '@' or '$' (a parameter) or '"', '[' or '`' (a quoted name).
        if (c != '\'') {
            return std::nullopt;  // a parameter or a quoted name
        }
        // A literal: up to the quote that is not doubled.
        std::string value;
        size_t end = at + 1;
        for (;;) {
            const size_t quote = sql.find('\'', end);
            if (quote == std::string_view::npos) {
                return std::nullopt;
            }
            value.append(sql.substr(end, quote - end));
            // A doubled quote is part of the value. For example, 'it''s' yields it's, and the scan
            // resumes after the pair.
            if (quote + 1 < sql.size() && sql[quote + 1] == '\'') {
                value += '\'';
                end = quote + 2;
                continue;
            }
            // Here `end` points at the closing quote.
            end = quote;
            break;
        }
        // Shaped only right after a plain "=" (not "<=", ">=", "!=", "==").
        size_t before = shape.text.size();
        while (before > 0 && std::isspace(static_cast<unsigned char>(shape.text[before - 1]))) {
            --before;
        }
        // For "name = 'x'", the text so far ends in "=" after a space, so it becomes "name = ?1".
        // For "a <= 'x'", the '<' before '=' keeps the literal as written.
        const bool equals = before > 0 && shape.text[before - 1] == '=' &&
                            (before < 2 || std::string_view("<>!=").find(shape.text[before - 2]) ==
                                               std::string_view::npos);
        if (equals) {
            shape.values.push_back(std::move(value));
            // The parameter number is the value's position, so the numbers run 1, 2 and so on in
            // text order.
            shape.text += "?" + std::to_string(shape.values.size());
        } else {
            // The literal is copied with its quotes, exactly as written.
            shape.text.append(sql.substr(at, end + 1 - at));
        }
        at = end + 1;
    }
    // With no literal shaped, the caller keys the statement by the text itself.
    if (shape.values.empty()) {
        return std::nullopt;
    }
    return shape;
}

namespace {

// Returns null instead of throwing, so that Prepare can prepare the text as given and report the
// engine's message for it.
sqlite3_stmt* PrepareText(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

}  // namespace

struct StatementCache::State {
    using Kept = std::list<std::pair<std::string, sqlite3_stmt*>>;

    sqlite3* db;
    size_t capacity;
    // Kept statements, the most recently given back first: those used more than once, and
    // those used once so far (a third of the room).
    Kept reused;
    Kept once;

    ~State() {
        for (Kept* kept : {&reused, &once}) {
            for (auto& [key, statement] : *kept) {
                sqlite3_finalize(statement);
            }
        }
    }

    // The entry is removed while it is lent, so one statement serves only one lease at a time. A
    // second lease of the same key gets a freshly prepared statement.
    static sqlite3_stmt* TakeFrom(Kept& kept, const std::string& key) {
        auto found = std::find_if(kept.begin(), kept.end(),
                                  [&key](const auto& entry) { return entry.first == key; });
        if (found == kept.end()) {
            return nullptr;
        }
        sqlite3_stmt* statement = found->second;
        kept.erase(found);
        return statement;
    }

    sqlite3_stmt* Take(const std::string& key) {
        sqlite3_stmt* statement = TakeFrom(reused, key);
        return statement != nullptr ? statement : TakeFrom(once, key);
    }

    void Keep(std::string key, sqlite3_stmt* statement, bool wasReused) {
        // Resetting and clearing the bindings means the next user starts from the first row with
        // no stale values.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        // With capacity 48, `once` holds 16 and `reused` 32. With capacity 0 or 1, `reused` holds
        // nothing and every statement ends up in `once`.
        const size_t onceRoom = std::max<size_t>(1, capacity / 3);
        const size_t reusedRoom = capacity > onceRoom ? capacity - onceRoom : 0;
        (wasReused ? reused : once).emplace_front(std::move(key), statement);
        // The least recently used of those used again gets one more chance among the others.
        while (reused.size() > reusedRoom) {
            // The oldest reused statement moves to the front of `once` without being finalized.
            // The trim below may then finalize it.
            once.splice(once.begin(), reused, std::prev(reused.end()));
        }
        while (once.size() > onceRoom) {
            // The lists hold raw pointers, so the statement is finalized before its entry is
            // dropped.
            sqlite3_finalize(once.back().second);
            once.pop_back();
        }
    }
};

StatementCache::Lease::Lease(Lease&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)),
      key_(std::move(other.key_)),
      reused_(other.reused_),
      owner_(std::move(other.owner_)) {}

StatementCache::Lease& StatementCache::Lease::operator=(Lease&& other) noexcept {
    if (this != &other) {
        // Gives back the statement held now before taking over the other's. The source is left
        // empty, so its destructor does nothing.
        Release();
        statement_ = std::exchange(other.statement_, nullptr);
        key_ = std::move(other.key_);
        reused_ = other.reused_;
        owner_ = std::move(other.owner_);
    }
    return *this;
}

void StatementCache::Lease::Release() {
    sqlite3_stmt* statement = std::exchange(statement_, nullptr);
    if (statement == nullptr) {
        return;
    }
    // The lock fails once the cache and its State are destroyed. An empty key marks a PrepareOnce
    // statement. In either case the statement is finalized.
    const std::shared_ptr<State> owner = owner_.lock();
    if (owner && !key_.empty()) {
        owner->Keep(std::move(key_), statement, reused_);
    } else {
        sqlite3_finalize(statement);
    }
}

// State is shared so that leases can hold weak pointers to it. Statements still lent when it dies
// are finalized by their leases.
StatementCache::StatementCache(sqlite3* db, size_t capacity)
    : state_(std::make_shared<State>(State{db, capacity, {}, {}})) {}

StatementCache::~StatementCache() = default;

sqlite3* StatementCache::Database() const {
    return state_->db;
}

const DrugNameRanks& StatementCache::NameRanks() {
    // If Load throws, nameRanks_ stays unset, so a later call tries again.
    if (!nameRanks_) {
        nameRanks_ = DrugNameRanks::Load(state_->db);
    }
    return *nameRanks_;
}

StatementCache::Lease StatementCache::Prepare(const std::string& sql) {
    sqlite3* db = state_->db;
    const std::optional<QueryShape> shape = EqualityShape(sql);
    const std::string& key = shape ? shape->text : sql;
    sqlite3_stmt* statement = state_->Take(key);
    const bool reused = statement != nullptr;
    if (statement == nullptr) {
        // On a miss, the key is prepared, which for a shaped query is its parameterized form.
        statement = PrepareText(db, key);
    }
    if (statement == nullptr) {
        // The engine's own message is the one for the text as given.
        return PrepareOnce(db, sql);
    }
    if (shape) {
        for (size_t i = 0; i < shape->values.size(); ++i) {
            const std::string& value = shape->values[i];
            // SQLITE_TRANSIENT makes the engine copy the value, since `shape` is destroyed on
            // return.
            sqlite3_bind_text(statement, static_cast<int>(i + 1), value.c_str(),
                              static_cast<int>(value.size()), SQLITE_TRANSIENT);
        }
    }
    // The reused flag decides where Keep files the statement: a first use goes to `once`, a second
    // to `reused`.
    return Lease(statement, key, reused, state_);
}

StatementCache::Lease StatementCache::PrepareOnce(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        throw QueryError(DescribeEngineFailure(db, sqlite3_errcode(db)));
    }
    // The empty key and empty owner make Release finalize the statement.
    return Lease(statement, "", false, {});
}

}  // namespace zemorix::store
