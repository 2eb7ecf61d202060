#include "standin/DocumentStore.h"

#include <algorithm>

#include "standin/Answers.h"
#include "standin/ServiceError.h"
#include "standin/Signing.h"
#include "standin/TextChecks.h"

namespace standin {

namespace {

// readRow reads these columns by position, so the two must change together.
const char* const kColumns = "id, oid, created_at, updated_at, doc";

StoredDocument readRow(Database::Statement& row) {
  return {row.int64(0), row.text(1), row.text(2), row.text(3), row.text(4)};
}

// The texts of the statements that every write of a document runs, made once: each write
// finds its prepared statement by its text.
const std::string& indexedValuesSql() {
  static const std::string sql = DocumentQuery::indexedValuesSelect();
  return sql;
}

const std::string& insertSql() {
  static const std::string sql =
      "INSERT INTO documents(db, coll, oid, created_at, updated_at, doc" +
      DocumentQuery::indexedColumnList() + ") VALUES (?1, ?2, ?3, ?4, ?5, ?6" +
      DocumentQuery::indexedParameterList(7) + ")";
  return sql;
}

const std::string& updateSql() {
  static const std::string sql = "UPDATE documents SET doc = ?1, updated_at = ?2" +
                                 DocumentQuery::indexedAssignments(4) + " WHERE id = ?3";
  return sql;
}

}  // namespace

// Relies on doc being compact and ending in its closing brace, as normalise leaves it. {} shrinks
// to a lone opening brace, which takes no comma; {"a":1} goes on with a comma before _id.
std::string StoredDocument::answerJson() const {
  std::string out = doc.substr(0, doc.size() - 1);  // drop the closing brace
  if (out.size() > 1) out += ',';
  out += "\"_id\":{\"$oid\":" + answers::quoted(oid) +
         "},\"_$createdAt\":" + answers::quoted(createdAt) +
         ",\"_$updatedAt\":" + answers::quoted(updatedAt) + "}";
  return out;
}

DocumentStore::DocumentStore(Database& db, WallClock clock)
    : DocumentStore(db, std::move(clock), Limits()) {}

DocumentStore::DocumentStore(Database& db, WallClock clock, Limits limits)
    : DocumentStore(db, db, std::move(clock), limits) {}

DocumentStore::DocumentStore(Database& reads, Database& writes, WallClock clock, Limits limits)
    : db_(reads), writes_(writes), clock_(std::move(clock)), limits_(limits) {}

// Tells whether one more document of next bytes may join an answer. With maxBytes 10 and documents
// of 4 bytes, two fit, and the third, which would make 12, does not.
bool DocumentStore::withinLimits(std::size_t documents, std::size_t bytes, std::size_t next) const {
  if (documents == 0) return limits_.maxDocuments > 0;  // one document always fits
  return static_cast<std::int64_t>(documents) < limits_.maxDocuments &&
         bytes + next <= limits_.maxBytes;
}

std::string DocumentStore::now() const {
  return signing::formatServiceTime(clock_());
}

DocumentStore::Normalised DocumentStore::normalise(const std::string& docJson) {
  // Every reader of the answers must take the document, so what SQLite would store but some
  // reader would not take is refused first: text that is not UTF-8, nesting past kMaxDepth,
  // an escape that names no character, and NUL, at which SQLite ends a text. Nor may two
  // members of one object, or one name spelt two ways, let SQLite and a client each read a
  // different one: names are spelt one way, and a repeated one is refused, which keeps a sent
  // "_id" from standing beside the service's own.
  if (!textcheck::isValidUtf8(docJson))
    throw ServiceError::badRequest("jsonDoc is not valid UTF-8");
  std::string canonical;
  switch (textcheck::canonicalMembers(docJson, kMaxDepth, canonical)) {
    case textcheck::JsonFault::kNone:
      break;
    case textcheck::JsonFault::kTooDeep:
      throw ServiceError::badRequest("jsonDoc nests deeper than " + std::to_string(kMaxDepth) +
                                     " levels");
    case textcheck::JsonFault::kNotACharacter:
      throw ServiceError::badRequest("jsonDoc holds an escape that is not a character");
    case textcheck::JsonFault::kNulCharacter:
      throw ServiceError::badRequest("jsonDoc holds a NUL character (\\u0000)");
    case textcheck::JsonFault::kRepeatedMember:
      throw ServiceError::badRequest("jsonDoc names one member twice in an object");
    case textcheck::JsonFault::kNotJson:
      throw ServiceError::badRequest("jsonDoc must be a JSON object");
  }
  if (canonical.front() != '{') throw ServiceError::badRequest("jsonDoc must be a JSON object");
  // The service owns these members; a copy sent back by a client must not shadow them.
  Database::Statement stmt(db_,
                           "SELECT json_remove(?1, '$._id', '$.\"_$owner\"', '$.\"_$createdAt\"', "
                           "'$.\"_$updatedAt\"', '$.\"_$event\"', '$.\"_$CloudACL\"')");
  stmt.bind(1, canonical);
  stmt.step();
  Normalised document{stmt.text(0), {}};
  // Read here, before any write waits for this one.
  Database::Statement indexed(db_, indexedValuesSql());
  indexed.bind(1, document.doc);
  indexed.step();
  for (int column = 0; column < static_cast<int>(DocumentQuery::indexedMembers().size()) * 2;
       ++column) {
    document.indexed.push_back(indexed.value(column));
  }
  return document;
}

StoredDocument DocumentStore::insert(const std::string& dbName, const std::string& collection,
                                     const std::string& docJson) {
  return insertNormalised(dbName, collection, normalise(docJson));
}

StoredDocument DocumentStore::insertNormalised(const std::string& dbName,
                                               const std::string& collection,
                                               const Normalised& document) {
  StoredDocument stored;
  stored.doc = document.doc;
  stored.oid = signing::randomHex(12);
  stored.createdAt = now();
  stored.updatedAt = stored.createdAt;
  std::vector<SqlValue> params{dbName,           collection,       stored.oid,
                               stored.createdAt, stored.updatedAt, stored.doc};
  params.insert(params.end(), document.indexed.begin(), document.indexed.end());
  Database::Transaction transaction(writes_);
  writes_.run(insertSql(), params);
  stored.id = writes_.lastInsertId();
  transaction.commit();
  return stored;
}

DocumentStore::Result DocumentStore::find(const std::string& dbName, const std::string& collection,
                                          const DocumentQuery& query,
                                          const std::optional<Order>& order,
                                          const std::optional<Paging>& paging) {
  std::vector<SqlValue> whereParams{dbName, collection};
  std::string where = "db = ? AND coll = ? AND " + query.toSql(whereParams);

  Result result;
  Database::Snapshot snapshot(db_);  // the count and the page agree
  if (auto positive = query.negatedCondition()) {
    std::vector<SqlValue> params{dbName, collection};
    std::string matched = positive->toSql(params);
    Database::Statement count(
        db_,
        "SELECT coalesce((SELECT size FROM collection_sizes WHERE db = ?1 AND coll = ?2), 0)"
        " - (SELECT count(*) FROM documents WHERE db = ?1 AND coll = ?2 AND " +
            matched + ")");
    params.erase(params.begin(), params.begin() + 2);
    count.bindAll({dbName, collection});
    count.bindAll(params, 3);
    count.step();
    result.recordCount = count.int64(0);
  } else {
    Database::Statement count(db_, "SELECT count(*) FROM documents WHERE " + where);
    count.bindAll(whereParams);
    count.step();
    result.recordCount = count.int64(0);
  }
  if (result.recordCount == 0) return result;

  // A page is chosen by ids first, so that the search and sort can run on a covering index
  // and only the documents of the page are read from the table.
  std::vector<SqlValue> params = whereParams;
  std::string orderBy = " ORDER BY id ASC";
  std::vector<SqlValue> orderParams;
  if (order) {
    const char* direction = order->descending ? " DESC" : " ASC";
    // Ties keep saving order, in the direction of the sort, so paging never repeats or skips.
    orderBy = " ORDER BY " + DocumentQuery::orderExpression(order->member, orderParams) +
              direction + ", id" + direction;
  }
  std::string sql;
  if (paging) {
    sql = std::string("SELECT ") + kColumns +
          " FROM documents WHERE id IN (SELECT id FROM documents WHERE " + where + orderBy +
          " LIMIT ? OFFSET ?)" + orderBy;
    params.insert(params.end(), orderParams.begin(), orderParams.end());
    params.emplace_back(std::min(paging->max, limits_.maxDocuments));
    params.emplace_back(paging->offset);
    params.insert(params.end(), orderParams.begin(), orderParams.end());
  } else {
    sql =
        std::string("SELECT ") + kColumns + " FROM documents WHERE " + where + orderBy + " LIMIT ?";
    params.insert(params.end(), orderParams.begin(), orderParams.end());
    params.emplace_back(limits_.maxDocuments);
  }
  Database::Statement select(db_, sql);
  select.bindAll(params);
  std::size_t bytes = 0;
  while (select.step()) {
    StoredDocument doc = readRow(select);
    if (!withinLimits(result.documents.size(), bytes, doc.doc.size())) break;
    bytes += doc.doc.size();
    result.documents.push_back(std::move(doc));
  }
  return result;
}

std::vector<StoredDocument> DocumentStore::saveOrUpdate(const std::string& dbName,
                                                        const std::string& collection,
                                                        const std::string& key,
                                                        const std::string& value,
                                                        const std::string& docJson) {
  std::vector<SqlValue> params{dbName, collection};
  std::string condition = DocumentQuery::equals(key, value).toSql(params);
  const Normalised document = normalise(docJson);
  const std::string& doc = document.doc;
  Database::Transaction transaction(writes_);
  // Every match is replaced, so only what identifies each one is read, not its old content.
  std::vector<StoredDocument> existing;
  {
    Database::Statement select(writes_,
                               "SELECT id, oid, created_at FROM documents WHERE db = ? AND "
                               "coll = ? AND " +
                                   condition + " ORDER BY id ASC");
    select.bindAll(params);
    while (select.step()) {
      existing.push_back({select.int64(0), select.text(1), select.text(2), std::string(), ""});
    }
  }
  if (existing.empty()) {
    StoredDocument stored = insertNormalised(dbName, collection, document);
    transaction.commit();
    return {stored};
  }
  std::string updatedAt = now();
  std::vector<StoredDocument> answered;
  {
    Database::Statement update(writes_, updateSql());
    std::size_t bytes = 0;
    for (auto& stored : existing) {
      update.reset();
      update.bindAll({doc, updatedAt, stored.id});
      update.bindAll(document.indexed, 4);
      update.step();
      stored.updatedAt = updatedAt;
      if (withinLimits(answered.size(), bytes, doc.size())) {
        bytes += doc.size();
        stored.doc = doc;
        answered.push_back(std::move(stored));
      }
    }
  }
  transaction.commit();
  return answered;
}

std::int64_t DocumentStore::deleteByKeyValue(const std::string& dbName,
                                             const std::string& collection, const std::string& key,
                                             const std::string& value) {
  std::vector<SqlValue> params{dbName, collection};
  std::string condition = DocumentQuery::equals(key, value).toSql(params);
  Database::Transaction transaction(writes_);
  const std::int64_t removed =
      writes_.run("DELETE FROM documents WHERE db = ? AND coll = ? AND " + condition, params);
  transaction.commit();
  return removed;
}

}  // namespace standin
