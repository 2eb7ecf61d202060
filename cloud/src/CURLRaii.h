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
  // Runs the transfer and reads its status into code, whatever it is; false when the transfer
  // failed (the code is then left as it was).
  bool transfer(long* code);
  // Whether a transfer that ran succeeded: its status is exactly 200.
  bool isSuccess(long code) const;

  CURL* get() const { return handle; }
  CURLcode getLastError() const { return lastError; }
  void setLastError(CURLcode code) { lastError = code; }

 private:
  bool configureCurl(const CloudHttpRequest* request);

  CURL* handle;
  curl_slist* headerList = nullptr;
  CURLcode lastError = CURLE_OK;
  CURLcode infoError = CURLE_OK;  // of the status read after the last transfer
};

// The worker's error buffer: handed to every transfer, emptied before each one.
char* curlErrorBuffer();
// Replaces the error buffer's text with our own reason for a failed transfer.
void setTransferError(const char* text);

// The most an answer may hold; no answer of the service comes near it, so a larger one is an
// answer that never ends, and it fails instead of filling the memory.
inline constexpr std::size_t kMaxAnswerBytes = 16 * 1024 * 1024;
// The worker's share handle: keeps connections and TLS sessions between transfers.
CURLSH* curlShare();

}  // namespace CloudNetwork
