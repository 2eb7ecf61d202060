/*
 * Reads an upload answer into uploadItems, one entry per file. The base onComplete supplies the
 * body that init parses, and the callback runs last, on success and failure alike.
 */
#include "cloud/CloudUploadResponse.h"

#include "JsonHelpers.h"

void CloudUploadResponse::onComplete(void* client, void* response) {
  CloudResponse::onComplete(client, response);
  init();
  notify();
}

void CloudUploadResponse::init() {
  if (!isSuccess) {
    buildErrorMessage();
    return;
  }
  const JsonTree root = parseJson(body);
  const cJSON* answer = jsonPath(root.get(), {"cloud", "response"});
  if (!answer) return;
  const cJSON* upload = jsonChildByKey("upload", answer);
  if (!upload) {
    setTotalRecords();
    return;
  }
  // A single file object and an array of them are walked alike; if files or file is missing, the
  // loop adds nothing.
  for (const cJSON* file : itemWalk(jsonPath(upload, {"files", "file"}))) {
    CloudUpload entry;
    entry.name = jsonStringByKey("name", file);
    entry.userName = jsonStringByKey("userName", file);
    entry.type = jsonStringByKey("type", file);
    entry.url = jsonStringByKey("url", file);
    entry.tinyUrl = jsonStringByKey("tinyUrl", file);
    entry.description = jsonStringByKey("description", file);
    entry.createdOn = jsonStringByKey("createdOn", file);
    uploadItems.push_back(std::move(entry));
  }
}
