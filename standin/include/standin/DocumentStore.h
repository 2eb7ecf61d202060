#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "standin/Database.h"
#include "standin/DocumentQuery.h"
#include "standin/WallClock.h"

namespace standin {

// One stored document with the members the service adds to it.
struct StoredDocument {
  std::int64_t id = 0;
  std::string oid;
  std::string createdAt;
  std::string updatedAt;
  std::string doc;  // the document's own members, compact JSON, in saved order

  // The document as answered: its own members, then "_id", "_$createdAt", "_$updatedAt".
  std::string answerJson() const;
};

// The JSON document store: documents per database and collection in SQLite. Every write runs
// in one transaction; bad input is refused with a ServiceError before anything changes.
class DocumentStore {
 public:
  struct Order {
    std::string member;  // a member name, or "_$createdAt" / "_$updatedAt"
    bool descending = false;
  };
  struct Paging {
    std::int64_t max = 0;
    std::int64_t offset = 0;
  };
  struct Result {
    std::int64_t recordCount = 0;  // every match, over all pages
    std::vector<StoredDocument> documents;
  };
  // How much one answer may hold: at most maxDocuments documents, and no more past the first
  // one than fit in maxBytes of document text.
  struct Limits {
    std::int64_t maxDocuments = std::numeric_limits<std::int64_t>::max();
    std::size_t maxBytes = std::numeric_limits<std::size_t>::max();
  };
  // How deep a stored document may nest: the client's JSON reader takes 1,000 levels, which
  // holds such a document together with the five levels of the answer around it.
  static constexpr int kMaxDepth = 512;

  DocumentStore(Database& db, WallClock clock);  // without limits
  DocumentStore(Database& db, WallClock clock, Limits limits);
  // Reads on `reads` and writes on `writes`: connections of one database file, so that the
  // writes of many stores can share one connection, whose cache then stays warm.
  DocumentStore(Database& reads, Database& writes, WallClock clock, Limits limits);

  // Stores a new document; docJson must be a JSON object of UTF-8 text, nested at most
  // kMaxDepth deep, whose escapes name characters.
  StoredDocument insert(const std::string& dbName, const std::string& collection,
                        const std::string& docJson);

  // The matches of a condition: all of them in saving order, or one ordered page, each
  // within the limits; recordCount still counts every match.
  Result find(const std::string& dbName, const std::string& collection, const DocumentQuery& query,
              const std::optional<Order>& order = std::nullopt,
              const std::optional<Paging>& paging = std::nullopt);

  // Replaces the content of every document whose member key equals value, or inserts the
  // document when none does; answers the stored documents, within the limits.
  std::vector<StoredDocument> saveOrUpdate(const std::string& dbName, const std::string& collection,
                                           const std::string& key, const std::string& value,
                                           const std::string& docJson);

  // Removes every document whose member key equals value; answers how many went.
  std::int64_t deleteByKeyValue(const std::string& dbName, const std::string& collection,
                                const std::string& key, const std::string& value);

  Database& database() { return db_; }

 private:
  // A checked document in its stored form, with the values of its indexed members.
  struct Normalised {
    std::string doc;
    std::vector<SqlValue> indexed;
  };
  Normalised normalise(const std::string& docJson);
  StoredDocument insertNormalised(const std::string& dbName, const std::string& collection,
                                  const Normalised& document);
  // Whether one more document of `next` bytes may join an answer that holds `documents`
  // documents of `bytes` bytes.
  bool withinLimits(std::size_t documents, std::size_t bytes, std::size_t next) const;
  std::string now() const;

  Database& db_;
  Database& writes_;
  WallClock clock_;
  Limits limits_;
};

}  // namespace standin
