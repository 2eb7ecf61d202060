/*
 * Turns document operations on a database and collection into signed HTTP requests. Each operation
 * checks its arguments through cloudcall::open, puts the values in a SigningMap, signs them with
 * one time stamp, and sends the request with a completion that owns the answer. Inserts and
 * updates carry the document as a JSON body; finds and deletes carry their terms in the address.
 * Initialize must come first, as it makes the single instance and gives it the keys.
 */
#include "cloud/StorageService.h"

#include <cjson/cJSON.h>

#include "ServiceCall.h"
#include "cloud/ArgumentChecks.h"
#include "cloud/CloudObject.h"
#include "cloud/CloudStorageResponse.h"
#include "cloud/Query.h"

using namespace CloudNetwork;

StorageService* StorageService::_instance = nullptr;

// The first call creates the instance; a later call passes its keys to Init on that same object,
// so holders of the earlier pointer share whatever Init changes.
StorageService* StorageService::Initialize(std::string apiKey, std::string secretKey) {
  if (!_instance) _instance = new StorageService();
  _instance->Init(apiKey, secretKey);
  return _instance;
}

namespace {

// Takes ownership of the tree: node is deleted here and must not be used afterwards. If printing
// fails, the result is empty.
std::string jsonText(cJSON* node) {
  char* text = cJSON_PrintUnformatted(node);
  std::string out = text ? text : "";
  cJSON_free(text);
  cJSON_Delete(node);
  return out;
}

// Only the two names are encoded, so kind must be a fixed text. With insert, "my db" and c1 the
// result is storage/insert/dbName/my%20db/collectionName/c1.
std::string collectionPath(const char* kind, const char* dbName, const char* collectionName) {
  return std::string("storage/") + kind + "/dbName/" + urlencode(dbName) + "/collectionName/" +
         urlencode(collectionName);
}

}  // namespace

// The document travels as a string inside the JSON, not as a nested object, so its quotes are
// escaped: {"a":1} gives {"cloud":{"storage":{"jsonDoc":"{\"a\":1}"}}}.
std::string StorageService::BuildStorageBody(const std::string& doc) {
  cJSON* root = cJSON_CreateObject();
  cJSON* cloud = cJSON_AddObjectToObject(root, "cloud");
  cJSON* storage = cJSON_AddObjectToObject(cloud, "storage");
  cJSON_AddStringToObject(storage, "jsonDoc", doc.c_str());
  return jsonText(root);
}

void StorageService::InsertJsonDocument(const char* dbName, const char* collectionName,
                                        CloudObject* doc, const Callback& callback) {
  // The checks run before open returns, so the lambda can capture the parameters by reference.
  // They stop at the first throw, so with two bad arguments the callback gets the error of the
  // first one.
  auto* answer = cloudcall::open<CloudStorageResponse>(callback, [&] {
    checkNotNullOrBlank(dbName, "Database Name");
    checkNotNullOrBlank(collectionName, "Collection Name");
    checkObjectNotNull(doc, "CloudObject");
    checkCallbackSet(callback, "Callback");
  });
  if (!answer) return;

  const std::string timeStamp = utcTimeStamp();
  // The document is turned into text once, and that one string is both signed and sent; printing
  // it again for the send could break the match between signature and body.
  const std::string body = BuildStorageBody(doc->toString());
  SigningMap signing;
  populateSignParams(signing, timeStamp);
  signing["dbName"] = dbName;
  signing["collectionName"] = collectionName;
  signing["body"] = body;
  HeaderList headers = cloudcall::signedHeaders(*this, signing, timeStamp);
  // From here the completion owns the answer and deletes it, so this method must not touch it
  // after the send.
  sendPost(cloudcall::address(collectionPath("insert", dbName, collectionName)), headers, body,
           cloudcall::completion(answer));
}

// Sends the same request as FindDocumentsByQuery; nothing here limits the result to one document.
void StorageService::FindDocumentByQuery(const char* dbName, const char* collectionName,
                                         Query* query, const Callback& callback) {
  FindDocumentsByQuery(dbName, collectionName, query, callback);
}

void StorageService::FindDocumentsByQuery(const char* dbName, const char* collectionName,
                                          Query* query, const Callback& callback) {
  auto* answer = cloudcall::open<CloudStorageResponse>(callback, [&] {
    checkNotNullOrBlank(dbName, "Database Name");
    checkNotNullOrBlank(collectionName, "Collection Name");
    checkCallbackSet(callback, "Callback");
  });
  if (!answer) return;

  const std::string timeStamp = utcTimeStamp();
  // A null query is accepted: no check rejects it, and the jsonQuery key is still signed and sent.
  // The query is only read for its text, so this method neither keeps nor deletes it.
  const std::string jsonQuery = query ? query->getString() : "";
  SigningMap signing;
  fillSignParams(apiKey, timeStamp, "1.0", signing);
  signing["dbName"] = dbName;
  signing["collectionName"] = collectionName;
  signing["jsonQuery"] = jsonQuery;
  HeaderList headers = cloudcall::signedHeaders(*this, signing, timeStamp);
  // The signature covers the raw JSON and address percent-encodes it for the query string, so
  // encoding it beforehand would encode it twice.
  sendGet(cloudcall::address(collectionPath("findDocsByQuery", dbName, collectionName),
                             {{"jsonQuery", jsonQuery}}),
          headers, cloudcall::completion(answer));
}

void StorageService::FindDocsWithQueryPagingOrderBy(const char* dbName, const char* collectionName,
                                                    Query* query, int max, int offset,
                                                    const char* orderByKey, const char* orderByType,
                                                    const Callback& callback) {
  auto* answer = cloudcall::open<CloudStorageResponse>(callback, [&] {
    checkNotNullOrBlank(dbName, "Database Name");
    checkNotNullOrBlank(collectionName, "Collection Name");
    checkCallbackSet(callback, "Callback");
  });
  if (!answer) return;

  const std::string timeStamp = utcTimeStamp();
  const std::string jsonQuery = query ? query->getString() : "";
  const std::string maxText = intToText(max);
  const std::string offsetText = intToText(offset);
  SigningMap signing;
  fillSignParams(apiKey, timeStamp, "1.0", signing);
  signing["dbName"] = dbName;
  signing["collectionName"] = collectionName;
  signing["jsonQuery"] = jsonQuery;
  signing["max"] = maxText;
  signing["offset"] = offsetText;
  HeaderList headers = cloudcall::signedHeaders(*this, signing, timeStamp);

  std::map<std::string, std::string> queryMap{{"jsonQuery", jsonQuery}};
  // Either order argument may be null; the test keeps it out of the address and avoids building a
  // std::string from a null pointer.
  if (orderByKey) queryMap["orderByKey"] = orderByKey;
  if (orderByType) queryMap["orderByType"] = orderByType;
  // With max 10 and offset 20 the path ends in /10/20. No names go with these segments, so their
  // order alone tells them apart.
  const std::string path = collectionPath("findDocsByQuery", dbName, collectionName) + "/" +
                           urlencode(maxText) + "/" + urlencode(offsetText);
  sendGet(cloudcall::address(path, queryMap), headers, cloudcall::completion(answer));
}

void StorageService::FindDocumentByKeyValue(const char* dbName, const char* collectionName,
                                            const char* key, const char* value,
                                            const Callback& callback) {
  auto* answer = cloudcall::open<CloudStorageResponse>(callback, [&] {
    checkNotNullOrBlank(dbName, "Database Name");
    checkNotNullOrBlank(collectionName, "Collection Name");
    checkNotNullOrBlank(key, "Key");
    checkNotNullOrBlank(value, "Value");
    checkCallbackSet(callback, "Callback");
  });
  if (!answer) return;

  const std::string timeStamp = utcTimeStamp();
  SigningMap signing;
  fillSignParams(apiKey, timeStamp, "1.0", signing);
  signing["dbName"] = dbName;
  signing["collectionName"] = collectionName;
  // Both go in under the fixed names key and value: age and 30 add keyage and value30 to the
  // signed message, with timeStamp sorted between them.
  signing["key"] = key;
  signing["value"] = value;
  HeaderList headers = cloudcall::signedHeaders(*this, signing, timeStamp);
  const std::string path = collectionPath("findDocByKV", dbName, collectionName) + "/" +
                           urlencode(key) + "/" + urlencode(value);
  sendGet(cloudcall::address(path), headers, cloudcall::completion(answer));
}

void StorageService::SaveOrUpdateDocumentByKeyValue(const char* dbName, const char* collectionName,
                                                    const char* key, const char* value,
                                                    CloudObject* doc, const Callback& callback) {
  auto* answer = cloudcall::open<CloudStorageResponse>(callback, [&] {
    checkNotNullOrBlank(dbName, "Database Name");
    checkNotNullOrBlank(collectionName, "Collection Name");
    checkNotNullOrBlank(key, "Key");
    checkNotNullOrBlank(value, "Value");
    checkObjectNotNull(doc, "CloudObject");
    checkCallbackSet(callback, "Callback");
  });
  if (!answer) return;

  const std::string timeStamp = utcTimeStamp();
  const std::string body = BuildStorageBody(doc->toString());
  SigningMap signing;
  populateSignParams(signing, timeStamp);
  signing["dbName"] = dbName;
  signing["collectionName"] = collectionName;
  signing["key"] = key;
  signing["value"] = value;
  // Key and value travel in the path and the document in the body; the signature covers all three.
  signing["body"] = body;
  HeaderList headers = cloudcall::signedHeaders(*this, signing, timeStamp);
  const std::string path = collectionPath("saveorupdate", dbName, collectionName) + "/" +
                           urlencode(key) + "/" + urlencode(value);
  sendPut(cloudcall::address(path), headers, body, cloudcall::completion(answer));
}

void StorageService::DeleteDocumentsByKeyValue(const char* dbName, const char* collectionName,
                                               const char* key, const char* value,
                                               const Callback& callback) {
  auto* answer = cloudcall::open<CloudStorageResponse>(callback, [&] {
    checkNotNullOrBlank(dbName, "Database Name");
    checkNotNullOrBlank(collectionName, "Collection Name");
    checkNotNullOrBlank(key, "Key");
    checkNotNullOrBlank(value, "Value");
    checkCallbackSet(callback, "Callback");
  });
  if (!answer) return;

  const std::string timeStamp = utcTimeStamp();
  // The value travels as {"key": value}; the key argument names the member in the path.
  cJSON* valueObject = cJSON_CreateObject();
  cJSON_AddStringToObject(valueObject, "key", value);
  // This call also frees valueObject. Building the text through cJSON escapes quotes in the value:
  // a"b gives {"key":"a\"b"}.
  const std::string valueJson = jsonText(valueObject);
  SigningMap signing;
  fillSignParams(apiKey, timeStamp, "1.0", signing);
  // The signed value is the JSON text, not the bare argument, because it has to equal the value
  // parameter sent in the address. Setting it before dbName changes nothing, since the map sorts
  // its keys.
  signing["value"] = valueJson;
  signing["dbName"] = dbName;
  signing["collectionName"] = collectionName;
  signing["key"] = key;
  HeaderList headers = cloudcall::signedHeaders(*this, signing, timeStamp);
  const std::string path =
      collectionPath("deletebykey", dbName, collectionName) + "/" + urlencode(key);
  sendDelete(cloudcall::address(path, {{"value", valueJson}}), headers,
             cloudcall::completion(answer));
}
