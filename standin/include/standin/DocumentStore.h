#pragma once

#include <cstdint>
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

  DocumentStore(Database& db, WallClock clock);

  // Stores a new document; docJson must be a JSON object.
  StoredDocument insert(const std::string& dbName, const std::string& collection,
                        const std::string& docJson);

  // The matches of a condition: all of them in saving order, or one ordered page.
  Result find(const std::string& dbName, const std::string& collection, const DocumentQuery& query,
              const std::optional<Order>& order = std::nullopt,
              const std::optional<Paging>& paging = std::nullopt);

  // Replaces the content of every document whose member key equals value, or inserts the
  // document when none does; answers the stored documents.
  std::vector<StoredDocument> saveOrUpdate(const std::string& dbName, const std::string& collection,
                                           const std::string& key, const std::string& value,
                                           const std::string& docJson);

  // Removes every document whose member key equals value; answers how many went.
  std::int64_t deleteByKeyValue(const std::string& dbName, const std::string& collection,
                                const std::string& key, const std::string& value);

  Database& database() { return db_; }

 private:
  std::string normalise(const std::string& docJson);
  std::string now() const;

  Database& db_;
  WallClock clock_;
};

}  // namespace standin
