/*
 * Reads a storage answer into storageItems. The base onComplete must run first because init reads
 * the body and success flag it sets, and notify comes last so the callback finds the items in
 * place.
 */
#include "cloud/CloudStorageResponse.h"

#include "JsonHelpers.h"

void CloudStorageResponse::onComplete(void* client, void* response) {
  CloudResponse::onComplete(client, response);
  init();
  notify();
}

void CloudStorageResponse::init() {
  if (!isSuccess) {
    buildErrorMessage();
    return;
  }
  const JsonTree root = parseJson(body);
  const cJSON* answer = jsonPath(root.get(), {"cloud", "response"});
  if (!answer) return;
  const cJSON* storage = jsonChildByKey("storage", answer);
  // Without a storage member the answer may still carry a record count, so that is read instead.
  if (!storage) {
    setTotalRecords();
    return;
  }
  for (const cJSON* item : itemWalk(storage)) {
    CloudStorage entry;
    entry.dbName = jsonStringByKey("dbName", item);
    entry.collectionName = jsonStringByKey("collectionName", item);
    entry.recordCount = jsonDoubleByKey("recordCount", item);
    for (cJSON* document : itemWalk(jsonChildByKey("jsonDoc", item))) {
      JSONDocument doc;
      buildJsonDocument(document, doc);
      entry.jsonDocs.push_back(std::move(doc));
    }
    storageItems.push_back(std::move(entry));
  }
}
