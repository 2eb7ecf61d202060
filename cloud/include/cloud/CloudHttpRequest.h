#pragma once
// One request handed from a service operation to the worker: address, headers, body or form,
// and the callback that completes its answer on the main thread.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cloud/CloudRequestType.h"

namespace CloudNetwork {

class CloudHttpClient;
class CloudHttpResponse;

class CloudHttpRequest {
 public:
  using Selector = std::function<void(CloudHttpClient*, CloudHttpResponse*)>;

  virtual ~CloudHttpRequest() = default;

  void setHttpRequestType(CloudRequestType type) { httpRequestType = type; }
  void setUrl(const char* value) { url = value ? value : ""; }
  void setRequestData(const char* data, std::size_t size) { requestData.assign(data, data + size); }
  void setHeaders(std::vector<std::string> value) { headers = std::move(value); }
  void setResponseCallback(Selector callback) { selector = std::move(callback); }
  void setRequestName(std::string value) { requestName_ = std::move(value); }
  void setFilePath(std::string value) { filePath_ = std::move(value); }
  void setFileName(std::string value) { fileName_ = std::move(value); }
  void setPostParams(std::map<std::string, std::string> value) { postParams_ = std::move(value); }
  // CA bundle the transfer trusts; copied from the applied settings when the request is made
  // so the worker never reads settings the main thread may change.
  void setCaFile(std::string value) { caFile = std::move(value); }

  CloudRequestType getHttpRequestType() const { return httpRequestType; }
  const char* getUrl() const { return url.c_str(); }
  const char* getRequestData() const { return requestData.empty() ? nullptr : requestData.data(); }
  std::size_t getRequestDataSize() const { return requestData.size(); }
  std::vector<std::string> getHeaders() const { return headers; }
  Selector getSelector() const { return selector; }
  std::string fileName() const { return fileName_; }
  std::string filePath() const { return filePath_; }
  std::string requestName() const { return requestName_; }
  std::map<std::string, std::string> postParams() const { return postParams_; }
  const std::vector<char>& getFileData() const { return fileData; }
  std::string getCaFile() const { return caFile; }
  const char* getTag() const { return tag.c_str(); }
  void* getUserData() const { return userData; }

 private:
  CloudRequestType httpRequestType = CloudRequestType::UNKNOWN;
  std::string url;
  std::vector<char> requestData;
  std::vector<char> fileData;
  std::string tag;
  Selector selector;
  void* userData = nullptr;
  std::vector<std::string> headers;
  // Trailing underscores free the plain names for the getters that callers use.
  std::string fileName_;
  std::string filePath_;
  std::string requestName_;
  std::map<std::string, std::string> postParams_;
  std::string caFile;
};

}  // namespace CloudNetwork
