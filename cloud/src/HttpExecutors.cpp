/*
 * Builds a request from URL, headers, body and callback and queues it on the shared client.
 * Callers fill the header list with metaHeadersToList and addSignatureHeaders first; makeRequest
 * then adds the common headers and attaches the rest. send passes the request to the worker thread
 * and the callback runs later, from the client's per-frame dispatch. Ownership goes with that
 * call: the client deletes the request after its callback, so it must not be used here once sent.
 */
#include "cloud/HttpExecutors.h"

#include "cloud/CloudHttpClient.h"
#include "cloud/CloudSettings.h"
#include "cloud/Signing.h"

namespace CloudNetwork {

const char* const kSdkNameHeader = "SDKName: VumboBox-Cpp";

void metaHeadersToList(const std::map<std::string, std::string>& metaHeaders, HeaderList& headers) {
  // Lines are appended in key order after whatever the list already holds.
  for (const auto& [key, value] : metaHeaders) headers.push_back(key + ":" + value);
}

void addSignatureHeaders(const std::string& apiKey, const std::string& timeStamp,
                         const std::string& version, const std::string& signature,
                         HeaderList& headers) {
  // An empty value adds no line at all, so no header goes out blank.
  if (!apiKey.empty()) headers.push_back("apiKey:" + apiKey);
  if (!timeStamp.empty()) headers.push_back("timeStamp:" + timeStamp);
  if (!signature.empty()) headers.push_back("signature:" + signature);
  if (!version.empty()) headers.push_back("version:" + version);
}

void logHeaderList(const HeaderList& headers) {
  for (const std::string& line : headers) traceLog("%s", line.c_str());
}

namespace {

// The caller's list itself grows by the common lines, so using the same list for a second request
// would repeat them.
CloudHttpRequest* makeRequest(CloudRequestType type, const std::string& url, HeaderList& headers,
                              const char* contentType, const ResponseSelector& callback) {
  auto* request = new CloudHttpRequest();
  request->setUrl(url.c_str());
  request->setHttpRequestType(type);
  headers.push_back("Accept: application/json");
  headers.push_back(contentType);
  headers.push_back(kSdkNameHeader);
  if (type == CloudRequestType::PUT) headers.push_back("Custom-Headers: PUT");
  if (type == CloudRequestType::DELETE) headers.push_back("Custom-Headers:DELETE");
  traceLog("Headers: ");
  logHeaderList(headers);
  traceLog("BaseURL=%s", url.c_str());
  request->setHeaders(headers);
  request->setResponseCallback(callback);
  // Taken from the settings active at this moment, so CloudSettings::apply has to run before the
  // request is built for its CA file to count.
  request->setCaFile(CloudSettings::active().caFile);
  return request;
}

constexpr const char* kJson = "Content-Type: application/json";

}  // namespace

void sendGet(const std::string& url, HeaderList& headers, const ResponseSelector& callback) {
  CloudHttpClient::getInstance()->send(
      makeRequest(CloudRequestType::GET, url, headers, kJson, callback));
}

void sendPost(const std::string& url, HeaderList& headers, const std::string& body,
              const ResponseSelector& callback) {
  CloudHttpRequest* request = makeRequest(CloudRequestType::POST, url, headers, kJson, callback);
  // The size goes along with the data, so a NUL inside body does not cut it short. This must be
  // done before send, as the worker may take the request at once.
  request->setRequestData(body.data(), body.size());
  CloudHttpClient::getInstance()->send(request);
}

void sendPut(const std::string& url, HeaderList& headers, const std::string& body,
             const ResponseSelector& callback) {
  CloudHttpRequest* request = makeRequest(CloudRequestType::PUT, url, headers, kJson, callback);
  request->setRequestData(body.data(), body.size());
  CloudHttpClient::getInstance()->send(request);
}

// Like a GET, a DELETE has its same-origin redirects followed by the client; the sends with a body
// do not.
void sendDelete(const std::string& url, HeaderList& headers, const ResponseSelector& callback) {
  CloudHttpClient::getInstance()->send(
      makeRequest(CloudRequestType::DELETE, url, headers, kJson, callback));
}

void sendMultipartFile(const std::string& requestName, const std::string& fileName,
                       const std::string& filePath,
                       const std::map<std::string, std::string>& postParams, const std::string& url,
                       HeaderList& headers, const ResponseSelector& callback) {
  CloudHttpRequest* request = makeRequest(CloudRequestType::MULTIPART_FILE, url, headers,
                                          "Content-Type: multipart/form-data", callback);
  request->setRequestName(requestName);
  request->setPostParams(postParams);
  request->setFileName(fileName);
  // Only the path is stored. The file is read when the transfer runs on the worker, so it must
  // stay in place until the callback.
  request->setFilePath(filePath);
  CloudHttpClient::getInstance()->send(request);
}

}  // namespace CloudNetwork
