#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace standin {

// A value bound to a statement parameter.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

// The stand-in's one SQLite connection: schema, prepared statements and transactions. Not
// thread-safe; the server serialises access to it.
class Database {
 public:
  // Opens (creating when missing) the database file and brings its schema up to date.
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // One prepared statement; parameters are bound by position (1-based), never spliced.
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

   private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
  };

  // Scope of one write: the outermost scope begins an immediate transaction and commits it
  // in commit(); leaving without commit rolls everything back. Inner scopes join the outer
  // one, so a caller can group many writes into one transaction.
  class Transaction {
   public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

   private:
    Database& db_;
    bool outermost_;
    bool done_ = false;
  };

  void exec(const char* sql);
  std::int64_t lastInsertId() const;
  int changes() const;

 private:
  [[noreturn]] void fail(const std::string& what) const;

  sqlite3* db_ = nullptr;
  int transactionDepth_ = 0;
};

}  // namespace standin
