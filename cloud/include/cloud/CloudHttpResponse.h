#pragma once
// The result of one transfer: status, body and header bytes, and the error text of a failure.

#include <string>
#include <vector>

namespace CloudNetwork {

class CloudHttpRequest;

class CloudHttpResponse {
 public:
  explicit CloudHttpResponse(CloudHttpRequest* request) : request(request) {}
  virtual ~CloudHttpResponse() = default;

  CloudHttpRequest* getCloudHttpRequest() const { return request; }
  std::vector<char>* getResponseData() { return &responseData; }
  std::vector<char>* getResponseHeader() { return &responseHeader; }
  void setSucceed(bool value) { succeed = value; }
  bool isSucceed() const { return succeed; }
  void setResponseCode(long value) { responseCode = value; }
  long getResponseCode() const { return responseCode; }
  void setErrorBuffer(const char* value) { errorBuffer = value ? value : ""; }
  const char* getErrorBuffer() const { return errorBuffer.c_str(); }

 private:
  CloudHttpRequest* request;  // not owned
  bool succeed = false;       // only a completed transfer with status 200
  std::vector<char> responseData;
  std::vector<char> responseHeader;
  long responseCode = -1;
  std::string errorBuffer;
};

}  // namespace CloudNetwork
