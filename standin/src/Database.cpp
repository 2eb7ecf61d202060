#include "standin/Database.h"

#include <sqlite3.h>

#include <stdexcept>

#include "standin/DocumentQuery.h"

namespace standin {

namespace {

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
    sql += ", " + member.typeColumn + " TEXT, " + member.valueColumn;
  }
  sql += ");";
  sql += "CREATE INDEX IF NOT EXISTS documents_created ON documents(db, coll, created_at, id);";
  // Each member's index ends in the saving time, so that one value's documents come newest
  // first from the index alone (one uploader's pictures): without it, SQLite walks the time
  // index through every document of the collection to find a page of them. The indexes of
  // earlier versions, without the time, go.
  for (const auto& member : DocumentQuery::indexedMembers()) {
    sql += "DROP INDEX IF EXISTS documents_" + member.name + ";";
    sql += "CREATE INDEX IF NOT EXISTS documents_" + member.name +
           "_created ON documents(db, coll, " + member.typeColumn + ", " + member.valueColumn +
           ", created_at, id);";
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

Database::Database(const std::string& path, WriteBatches* batches) : batches_(batches) {
  // SQLite counts its memory under one lock of the whole process, which every connection
  // takes at each allocation: with many threads, a write would wait there behind the reads.
  // It must be switched off before SQLite's first use, which this is in every program here.
  static const bool uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)uncounted;
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open the database: " + message);
  }
  sqlite3_busy_timeout(db_, 5000);
  // WAL keeps readers working during a write and makes each commit atomic on disk.
  exec("PRAGMA journal_mode=WAL;");
  exec("PRAGMA synchronous=NORMAL;");
  exec("PRAGMA foreign_keys=ON;");
  // Up to date already when another connection made it; otherwise written as any change.
  Transaction schema(*this);
  exec(schemaSql().c_str());
  schema.commit();
}

Database::~Database() {
  for (auto& [sql, stmt] : cached_) sqlite3_finalize(stmt);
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

void Database::watchWal(std::function<void(int pages)> grew) {
  walGrew_ = std::move(grew);
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int pages) {
        static_cast<Database*>(self)->walGrew_(pages);
        return SQLITE_OK;
      },
      this);
}

bool Database::checkpoint() {
  return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) ==
         SQLITE_OK;
}

int Database::run(std::string_view sql, const std::vector<SqlValue>& params) {
  Statement(*this, sql).bindAll(params).step();
  return changes();
}

void Database::runQuietly(std::string_view sql) noexcept {
  try {
    run(sql);
  } catch (...) {
    // Only in clean-up, where nothing better can be done: the connection stays usable.
  }
}

std::int64_t Database::lastInsertId() const {
  return sqlite3_last_insert_rowid(db_);
}

int Database::changes() const {
  return sqlite3_changes(db_);
}

Database::Statement::Statement(Database& db, std::string_view sql) : db_(db), sql_(sql) {
  {
    std::lock_guard<std::mutex> lock(db.cacheMutex_);
    auto kept = db.cached_.find(sql_);
    if (kept != db.cached_.end()) {
      stmt_ = kept->second;
      db.cached_.erase(kept);
      return;
    }
  }
  if (sqlite3_prepare_v3(db.db_, sql.data(), static_cast<int>(sql.size()),
                         SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    db.fail("cannot prepare a statement");
  }
}

Database::Statement::~Statement() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  {
    std::lock_guard<std::mutex> lock(db_.cacheMutex_);
    if (db_.cached_.size() < kCachedStatements && db_.cached_.emplace(sql_, stmt_).second) return;
  }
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

SqlValue Database::Statement::value(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
      return nullptr;
    case SQLITE_INTEGER:
      return int64(column);
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt_, column);
    default:
      return text(column);
  }
}

std::string Database::Statement::text(int column) const {
  // The text is fetched before its size, because the fetch may convert the value and change its
  // byte count. NULL gives an empty string, so only isNull tells the two apart.
  const unsigned char* data = sqlite3_column_text(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  return data ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size))
              : std::string();
}

Database::Transaction::Transaction(Database& db) : db_(db) {
  if (!db_.batches_) {
    outermost_ = db_.transactionDepth_ == 0;
    if (outermost_) db_.run("BEGIN IMMEDIATE");
  } else if (!db_.batches_->heldHere()) {
    // Only the holder of a turn may look at the connection, its depth included.
    turn_ = db_.batches_->take();
    outermost_ = true;
    if (turn_->beginsBatch) {
      try {
        db_.run("BEGIN IMMEDIATE");
      } catch (...) {
        db_.batches_->abandon();
        throw;
      }
    }
    try {
      db_.run("SAVEPOINT write");
    } catch (...) {
      endTurn(false);
      throw;
    }
  }
  ++db_.transactionDepth_;
}

bool Database::Transaction::endTurn(bool kept) noexcept {
  WriteBatches& batches = *db_.batches_;
  if (kept) batches.wrote();
  if (sqlite3_get_autocommit(db_.db_) != 0) {
    // SQLite rolled the whole batch back itself (a full disk, an I/O error): its writes are
    // lost, and their writers learn it now.
    batches.finishBatch(false);
    return false;
  }
  if (batches.mustCommit()) {
    bool committed = true;
    try {
      db_.run("COMMIT");
    } catch (...) {
      committed = false;
      db_.runQuietly("ROLLBACK");
    }
    batches.finishBatch(committed);
    return committed;
  }
  batches.pass();
  return !kept || batches.await(*turn_);
}

void Database::Transaction::commit() {
  if (done_) return;
  if (outermost_) db_.run(turn_ ? "RELEASE write" : "COMMIT");
  done_ = true;
  --db_.transactionDepth_;
  if (outermost_ && turn_ && !endTurn(true)) {
    throw std::runtime_error("a write could not be committed");
  }
}

Database::Transaction::~Transaction() {
  if (done_) return;
  --db_.transactionDepth_;
  if (outermost_ && turn_) {
    db_.runQuietly("ROLLBACK TO write");
    db_.runQuietly("RELEASE write");
    endTurn(false);
  } else if (outermost_) {
    db_.runQuietly("ROLLBACK");
  }
  // An inner scope left without commit cannot undo its own part alone; the outer scope sees
  // the exception that caused it and rolls the whole transaction back.
}

Database::Snapshot::Snapshot(Database& db) : db_(db), began_(db.transactionDepth_ == 0) {
  if (began_) {
    db_.run("BEGIN DEFERRED");
    ++db_.transactionDepth_;
  }
}

Database::Snapshot::~Snapshot() {
  if (!began_) return;
  --db_.transactionDepth_;
  db_.runQuietly("COMMIT");  // it only read: ending it cannot lose anything
}

}  // namespace standin
