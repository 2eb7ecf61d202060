#pragma once
// Owns one libcurl easy handle and its header list for the length of one transfer.

#include <curl/curl.h>

#include <cstddef>

namespace CloudNetwork {

class CloudHttpRequest;

class CURLRaii {
 public:
  using WriteFunction = std::size_t (*)(char*, std::size_t, std::size_t, void*);

  CURLRaii();
  ~CURLRaii();
  CURLRaii(const CURLRaii&) = delete;
  CURLRaii& operator=(const CURLRaii&) = delete;

  // Common set-up (error buffer, time-outs, TLS verification, headers, address, sinks).
  bool init(const CloudHttpRequest* request, WriteFunction bodyFunction, void* bodyTarget,
            WriteFunction headerFunction, void* headerTarget);

  template <typename T>
  bool setOption(CURLoption option, T value) {
    lastError = curl_easy_setopt(handle, option, value);
    return lastError == CURLE_OK;
  }

  // Runs the transfer; true only for a completed transfer whose status is exactly 200.
  bool perform(long* code);

  CURL* get() const { return handle; }
  CURLcode getLastError() const { return lastError; }
  void setLastError(CURLcode code) { lastError = code; }

 private:
  bool configureCurl(const CloudHttpRequest* request);

  CURL* handle;
  curl_slist* headerList = nullptr;
  CURLcode lastError = CURLE_OK;
};

// The worker's error buffer: handed to every transfer, emptied before each one.
char* curlErrorBuffer();
// The worker's share handle: keeps connections and TLS sessions between transfers.
CURLSH* curlShare();

}  // namespace CloudNetwork
