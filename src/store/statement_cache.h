#pragma once

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zemorix::store {

class DrugNameRanks;

// A query text with the literals that stand right after "=" taken out as parameters: the
// same shape serves every value ("select * from d_disease where name =?1"). Only "=" is
// shaped: a `like` pattern that is a parameter makes the engine prepare the statement again for
// every new value, and its escape must stay a literal for an index to serve it.
struct QueryShape {
    std::string text;
    std::vector<std::string> values;  // ?1, ?2 … in order, with '' read as '
};
// Empty when the text has no such literal or holds anything the scan does not read with
// certainty (comments, quoted identifiers, parameters, an unterminated literal).
std::optional<QueryShape> EqualityShape(std::string_view sql);

// The prepared statements of one connection, kept for reuse: a query runs on a kept statement
// of the same text, or of the same shape with the new values bound, instead of being prepared
// again. Reuse gives the same rows: the databases are read-only. One thread at a time.
// A statement that has been used again is kept apart from those used once so far: the texts
// that come back (a module's lists, a page's look-ups) outlast a burst of texts typed once.
class StatementCache {
    struct State;

  public:
    // A statement lent to a result set; given back (reset) or finalized when the lease ends.
    class Lease {
      public:
        Lease() = default;
        ~Lease() { Release(); }
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&& other) noexcept;

        sqlite3_stmt* get() const { return statement_; }
        explicit operator bool() const { return statement_ != nullptr; }
        void Release();

      private:
        friend class StatementCache;
        Lease(sqlite3_stmt* statement, std::string key, bool reused, std::weak_ptr<State> owner)
            : statement_(statement),
              key_(std::move(key)),
              reused_(reused),
              owner_(std::move(owner)) {}

        sqlite3_stmt* statement_ = nullptr;
        std::string key_;      // "" for a statement that is finalized when given back
        bool reused_ = false;  // taken from those kept, not prepared for this use
        std::weak_ptr<State> owner_;
    };

    // At most `capacity` statements are kept, a third of them for statements used once so far.
    explicit StatementCache(sqlite3* db, size_t capacity = 48);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // A statement ready to run `sql`. Throws QueryError with the engine's message for the
    // text as given.
    Lease Prepare(const std::string& sql);

    // The connection the statements are prepared on.
    sqlite3* Database() const;

    // A statement prepared for this one use, finalized when the lease ends.
    static Lease PrepareOnce(sqlite3* db, const std::string& sql);

    // The drugs' name ranks of this connection's database, read at the first call and kept:
    // the files are read-only. Throws QueryError as DrugNameRanks::Load.
    const DrugNameRanks& NameRanks();

  private:
    std::shared_ptr<State> state_;
    std::shared_ptr<const DrugNameRanks> nameRanks_;
};

}  // namespace zemorix::store
