/*
 * Declares the insert, find, save-or-update and delete calls on documents addressed by database
 * and collection name. The service is reached through static members, while the keys and
 * meta-header state live in the CloudService base. Documents go in as a CloudObject and conditions
 * as a Query, both by pointer; every operation returns void, so results arrive through the
 * callback.
 */
#pragma once
// Client of the cloud service's JSON document store. Every operation answers once, on the
// main thread, with a CloudStorageResponse* passed as void*.

#include <functional>
#include <string>

#include "cloud/CloudService.h"

class CloudObject;
class Query;

class StorageService : public CloudService {
 public:
  using Callback = std::function<void(void*)>;

  static StorageService* Initialize(std::string apiKey, std::string secretKey);
  // Returns the stored pointer as it stands and creates nothing.
  static StorageService* getInstance() { return _instance; }

  void InsertJsonDocument(const char* dbName, const char* collectionName, CloudObject* doc,
                          const Callback& callback);
  void FindDocumentByQuery(const char* dbName, const char* collectionName, Query* query,
                           const Callback& callback);
  void FindDocumentsByQuery(const char* dbName, const char* collectionName, Query* query,
                            const Callback& callback);
  // Inside the body, the parameters max and offset hide the inherited members of the same names.
  void FindDocsWithQueryPagingOrderBy(const char* dbName, const char* collectionName, Query* query,
                                      int max, int offset, const char* orderByKey,
                                      const char* orderByType, const Callback& callback);
  void FindDocumentByKeyValue(const char* dbName, const char* collectionName, const char* key,
                              const char* value, const Callback& callback);
  void SaveOrUpdateDocumentByKeyValue(const char* dbName, const char* collectionName,
                                      const char* key, const char* value, CloudObject* doc,
                                      const Callback& callback);
  void DeleteDocumentsByKeyValue(const char* dbName, const char* collectionName, const char* key,
                                 const char* value, const Callback& callback);

  // {"cloud":{"storage":{"jsonDoc":doc}}} with doc as a JSON string.
  static std::string BuildStorageBody(const std::string& doc);

 private:
  StorageService() = default;
  static StorageService* _instance;
};
