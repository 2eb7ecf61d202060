#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "standin/WriteBatches.h"

struct sqlite3;
struct sqlite3_stmt;

namespace standin {

// A value bound to a statement parameter.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

// One SQLite connection: schema, prepared statements and transactions. One thread uses it at a
// time, except a connection that many threads write on through shared write batches: each of
// them uses it only inside its turn.
class Database {
 public:
  // Opens (creating when missing) the database file and brings its schema up to date. With
  // `batches`, every write transaction runs in a turn of theirs and joins their open batch.
  explicit Database(const std::string& path, WriteBatches* batches = nullptr);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // One prepared statement; parameters are bound by position (1-based), never spliced. A
  // connection keeps the statements it ran for the next one of the same text.
  class Statement {
   public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const SqlValue& value);
    Statement& bindAll(const std::vector<SqlValue>& values, int firstIndex = 1);
    // Runs to the next row; false when done.
    bool step();
    // Makes the statement ready to run again with new bindings.
    void reset();
    bool isNull(int column) const;
    std::int64_t int64(int column) const;
    std::string text(int column) const;
    // The column's value with its SQLite type (a blob as text).
    SqlValue value(int column) const;

   private:
    Database& db_;
    std::string sql_;
    sqlite3_stmt* stmt_ = nullptr;
  };

  // Scope of one write: the outermost scope begins an immediate transaction and commits it
  // in commit(); leaving without commit rolls everything back. Inner scopes join the outer
  // one, so a caller can group many writes into one transaction. With write batches, the
  // outermost scope waits for its turn and writes inside the open batch (under a savepoint,
  // so that leaving without commit undoes only its own writes); commit() returns once the
  // batch has committed, and throws when it could not.
  class Transaction {
   public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

   private:
    // Ends the batched turn; false when the turn's own kept write could not be committed.
    bool endTurn(bool kept) noexcept;

    Database& db_;
    std::optional<WriteBatches::Turn> turn_;
    bool outermost_ = false;
    bool done_ = false;
  };

  // Scope of reads that must see one state of the database (a count and the page it counts),
  // whatever commits meanwhile; inside a write transaction it adds nothing. Nothing may be
  // written inside it.
  class Snapshot {
   public:
    explicit Snapshot(Database& db);
    ~Snapshot();
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

   private:
    Database& db_;
    bool began_;
  };

  // Hands the WAL's size in pages to `grew` after every commit, in place of SQLite's own
  // checkpoint at the end of the commit that passes 1,000 pages: its flushes to disk would
  // then hold up every write that waits. The caller checkpoints instead.
  void watchWal(std::function<void(int pages)> grew);
  // Copies what the WAL holds into the database file as far as readers allow, beside any
  // writes; false when another checkpoint was running.
  bool checkpoint();

  void exec(const char* sql);
  // Runs one statement of no rows through the statement cache, with `params` bound from the
  // first parameter on; returns the rows it changed. The statement ends before this returns,
  // so a write's statement is back in the cache before its turn passes the connection on.
  int run(std::string_view sql, const std::vector<SqlValue>& params = {});
  // The same for clean-up in destructors: a failure is dropped.
  void runQuietly(std::string_view sql) noexcept;
  std::int64_t lastInsertId() const;
  int changes() const;

 private:
  [[noreturn]] void fail(const std::string& what) const;

  // At most this many distinct statements stay prepared: query texts come from clients.
  static constexpr std::size_t kCachedStatements = 64;

  sqlite3* db_ = nullptr;
  WriteBatches* batches_ = nullptr;
  // A statement of a batched write may go after its turn has passed to another thread, so
  // the cache has a lock of its own (SQLite's own lock covers the statement's reset).
  std::mutex cacheMutex_;
  std::unordered_map<std::string, sqlite3_stmt*> cached_;
  std::function<void(int pages)> walGrew_;
  int transactionDepth_ = 0;
};

}  // namespace standin
