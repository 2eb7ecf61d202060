/*
 * Wraps one SQLite connection: opening it creates the schema, statements are prepared, bound,
 * stepped and read through a small class, and nested transactions are counted on the connection so
 * that only the outermost one begins and commits. Errors from opening, preparing, binding and
 * stepping are thrown with SQLite's message. The schema holds extra columns for some document
 * members and a size per collection kept by triggers; document searches and counts are built on
 * these.
 */
#include "standin/Database.h"

#include <sqlite3.h>

#include <stdexcept>

#include "standin/DocumentQuery.h"

namespace standin {

namespace {

// Every statement says IF NOT EXISTS, so this can run at each open. An existing table is left as
// it is: a member added to the list later brings no columns to a database made before, and
// creating its index there throws.
std::string schemaSql() {
  std::string sql =
      "CREATE TABLE IF NOT EXISTS documents("
      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " db TEXT NOT NULL, coll TEXT NOT NULL, oid TEXT NOT NULL UNIQUE,"
      " created_at TEXT NOT NULL, updated_at TEXT NOT NULL, doc TEXT NOT NULL";
  // The members the app searches and sorts by are copied into plain columns by every write
  // (see DocumentStore), so that searches and counts over a large collection read covering
  // indexes instead of parsing every document.
  for (const auto& member : DocumentQuery::indexedMembers()) {
    // The value column has no declared type, so SQLite keeps numbers as numbers and texts as
    // texts; the type column beside it tells which JSON type was stored.
    sql += ", " + member.typeColumn + " TEXT, " + member.valueColumn;
  }
  sql += ");";
  sql += "CREATE INDEX IF NOT EXISTS documents_created ON documents(db, coll, created_at, id);";
  // Type and value stand before id, so a search for one text reads a single run of the index,
  // already in id order.
  for (const auto& member : DocumentQuery::indexedMembers()) {
    sql += "CREATE INDEX IF NOT EXISTS documents_" + member.name + " ON documents(db, coll, " +
           member.typeColumn + ", " + member.valueColumn + ", id);";
  }
  // The gallery's hearts list: one week's documents sorted by "heart", from the index alone.
  sql +=
      "CREATE INDEX IF NOT EXISTS documents_week_heart ON documents(db, coll, m_week_type,"
      " m_week_value, m_heart_value, id);";
  // The size of every collection, kept by triggers inside each write's own transaction.
  sql +=
      "CREATE TABLE IF NOT EXISTS collection_sizes("
      " db TEXT NOT NULL, coll TEXT NOT NULL, size INTEGER NOT NULL, PRIMARY KEY(db, coll));"
      "CREATE TRIGGER IF NOT EXISTS documents_counted AFTER INSERT ON documents BEGIN"
      " INSERT INTO collection_sizes(db, coll, size) VALUES (new.db, new.coll, 1)"
      " ON CONFLICT(db, coll) DO UPDATE SET size = size + 1; END;"
      "CREATE TRIGGER IF NOT EXISTS documents_uncounted AFTER DELETE ON documents BEGIN"
      " UPDATE collection_sizes SET size = size - 1 WHERE db = old.db AND coll = old.coll; END;";
  sql +=
      "CREATE TABLE IF NOT EXISTS users("
      " name TEXT PRIMARY KEY, email TEXT NOT NULL, salt TEXT NOT NULL, hash TEXT NOT NULL,"
      " created_on TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS files("
      " name TEXT PRIMARY KEY, type TEXT NOT NULL, description TEXT NOT NULL,"
      " created_on TEXT NOT NULL);";
  return sql;
}

}  // namespace

Database::Database(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // SQLite can hand out a handle even when opening fails; its message is copied before the close
    // releases it.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open the database: " + message);
  }
  sqlite3_busy_timeout(db_, 5000);
  // WAL keeps readers working during a write and makes each commit atomic on disk.
  exec("PRAGMA journal_mode=WAL;");
  // With WAL, NORMAL keeps the database consistent after a power loss, though the last commits may
  // be missing.
  exec("PRAGMA synchronous=NORMAL;");
  exec("PRAGMA foreign_keys=ON;");
  exec(schemaSql().c_str());
}

Database::~Database() {
  sqlite3_close(db_);
}

void Database::fail(const std::string& what) const {
  throw std::runtime_error(what + ": " + sqlite3_errmsg(db_));
}

void Database::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("SQL failed: " + message);
  }
}

std::int64_t Database::lastInsertId() const {
  return sqlite3_last_insert_rowid(db_);
}

int Database::changes() const {
  return sqlite3_changes(db_);
}

Database::Statement::Statement(Database& db, std::string_view sql) : db_(db) {
  if (sqlite3_prepare_v2(db.db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
      SQLITE_OK) {
    db.fail("cannot prepare a statement");
  }
}

Database::Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

// Parameters count from 1, while result columns count from 0.
Database::Statement& Database::Statement::bind(int index, const SqlValue& value) {
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::nullptr_t>(value)) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
    rc = sqlite3_bind_int64(stmt_, index, *i);
  } else if (const auto* d = std::get_if<double>(&value)) {
    rc = sqlite3_bind_double(stmt_, index, *d);
  } else {
    const auto& s = std::get<std::string>(value);
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary list passed to bindAll may end
    // before step runs.
    rc = sqlite3_bind_text64(stmt_, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  if (rc != SQLITE_OK) db_.fail("cannot bind a parameter");
  return *this;
}

Database::Statement& Database::Statement::bindAll(const std::vector<SqlValue>& values,
                                                  int firstIndex) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    bind(firstIndex + static_cast<int>(i), values[i]);
  }
  return *this;
}

bool Database::Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db_.fail("statement failed");
}

// sqlite3_reset keeps the old bindings, so they are cleared too; a parameter left unbound in the
// next round is then NULL.
void Database::Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

bool Database::Statement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Database::Statement::int64(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::string Database::Statement::text(int column) const {
  // The text is fetched before its size, because the fetch may convert the value and change its
  // byte count. NULL gives an empty string, so only isNull tells the two apart.
  const unsigned char* data = sqlite3_column_text(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  return data ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size))
              : std::string();
}

Database::Transaction::Transaction(Database& db) : db_(db), outermost_(db.transactionDepth_ == 0) {
  // IMMEDIATE takes the write lock at the start, so what a transaction reads first cannot be
  // changed by another connection before it writes. If BEGIN throws, the depth has not yet been
  // raised.
  if (outermost_) db_.exec("BEGIN IMMEDIATE;");
  ++db_.transactionDepth_;
}

// An inner commit only lowers the depth; the data becomes permanent with the outermost COMMIT.
// Should that throw, done_ stays false and the destructor rolls back.
void Database::Transaction::commit() {
  if (done_) return;
  if (outermost_) db_.exec("COMMIT;");
  done_ = true;
  --db_.transactionDepth_;
}

Database::Transaction::~Transaction() {
  if (done_) return;
  --db_.transactionDepth_;
  if (outermost_) {
    // The plain C call ignores errors, where exec would throw out of a destructor and end the
    // program.
    sqlite3_exec(db_.db_, "ROLLBACK;", nullptr, nullptr, nullptr);
  }
  // An inner scope left without commit cannot undo its own part alone; the outer scope sees
  // the exception that caused it and rolls the whole transaction back.
}

}  // namespace standin
