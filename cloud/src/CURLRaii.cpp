/*
 * Sets up and runs a single libcurl transfer. The constructor makes the easy handle, init applies
 * the common options, headers and data sinks, and transfer or perform then runs it. init stops at
 * the first required option that fails and leaves the reason in lastError. The error buffer and
 * the share handle outlive the individual transfers and are reused by them.
 */
#include "CURLRaii.h"

#include <cstdio>
#include <string>

#include "cloud/CloudHttpClient.h"
#include "cloud/CloudHttpRequest.h"

namespace CloudNetwork {

char* curlErrorBuffer() {
  // Static because libcurl keeps the pointer; the next transfer reuses the buffer, so its text
  // must be read before then.
  static char buffer[CURL_ERROR_SIZE];
  return buffer;
}

void setTransferError(const char* text) {
  std::snprintf(curlErrorBuffer(), CURL_ERROR_SIZE, "%s", text);
}

CURLSH* curlShare() {
  // Only the worker thread transfers, so the share needs no lock callbacks.
  static CURLSH* share = [] {
    // Runs once, on the first call; a failed creation is remembered as null and not tried again.
    CURLSH* created = curl_share_init();
    if (created) {
      curl_share_setopt(created, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
      curl_share_setopt(created, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
      curl_share_setopt(created, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    return created;
  }();
  return share;
}

CURLRaii::CURLRaii() : handle(curl_easy_init()) {}

CURLRaii::~CURLRaii() {
  // The easy handle goes first because it still refers to the header list, which libcurl does not
  // copy.
  if (handle) curl_easy_cleanup(handle);
  if (headerList) curl_slist_free_all(headerList);
}

bool CURLRaii::configureCurl(const CloudHttpRequest* request) {
  CloudHttpClient* client = CloudHttpClient::getInstance();
  if (!setOption(CURLOPT_ERRORBUFFER, curlErrorBuffer())) return false;
  if (!setOption(CURLOPT_TIMEOUT, static_cast<long>(client->getTimeoutForRead()))) return false;
  if (!setOption(CURLOPT_CONNECTTIMEOUT, static_cast<long>(client->getTimeoutForConnect()))) {
    return false;
  }
  // A transfer whose verification cannot be switched on must not run unverified.
  if (!setOption(CURLOPT_SSL_VERIFYPEER, 1L)) return false;
  if (!setOption(CURLOPT_SSL_VERIFYHOST, 2L)) return false;
  // Stops libcurl from using signals for time-outs, which do not mix with a multi-threaded
  // process.
  if (!setOption(CURLOPT_NOSIGNAL, 1L)) return false;
  const std::string caFile = request->getCaFile();
  if (!caFile.empty() && !setOption(CURLOPT_CAINFO, caFile.c_str())) return false;
  // Past the cap a declared length fails at once; the body callback enforces it for the rest.
  if (!setOption(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes))) {
    return false;
  }
  // Sharing is optional, so neither a missing share nor a refused option stops the set-up.
  if (CURLSH* share = curlShare()) setOption(CURLOPT_SHARE, share);
  return true;
}

bool CURLRaii::init(const CloudHttpRequest* request, WriteFunction bodyFunction, void* bodyTarget,
                    WriteFunction headerFunction, void* headerTarget) {
  if (!handle) {
    lastError = CURLE_FAILED_INIT;
    return false;
  }
  if (!configureCurl(request)) return false;

  const std::vector<std::string> headers = request->getHeaders();
  if (!headers.empty()) {
    for (const std::string& line : headers) {
      // A failed append returns null and leaves the old list intact, so headerList keeps it for
      // the destructor to free.
      curl_slist* grown = curl_slist_append(headerList, line.c_str());
      if (!grown) {
        lastError = CURLE_OUT_OF_MEMORY;
        return false;
      }
      headerList = grown;
    }
    if (!setOption(CURLOPT_HTTPHEADER, headerList)) return false;
  }
  if (!setOption(CURLOPT_URL, request->getUrl())) return false;
  if (!setOption(CURLOPT_WRITEFUNCTION, bodyFunction)) return false;
  if (!setOption(CURLOPT_WRITEDATA, bodyTarget)) return false;
  if (!setOption(CURLOPT_HEADERFUNCTION, headerFunction)) return false;
  return setOption(CURLOPT_HEADERDATA, headerTarget);
}

bool CURLRaii::transfer(long* code) {
  lastError = curl_easy_perform(handle);
  if (lastError != CURLE_OK) return false;
  long status = 0;
  infoError = curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  if (infoError == CURLE_OK) *code = status;
  return true;
}

bool CURLRaii::isSuccess(long code) const {
  if (infoError == CURLE_OK && code == 200) return true;
  std::printf("Curl curl_easy_getinfo failed: %s\n", curl_easy_strerror(infoError));
  return false;
}

bool CURLRaii::perform(long* code) {
  // The status is judged only after a completed transfer; a 404 makes transfer return true but
  // perform return false.
  return transfer(code) && isSuccess(*code);
}

}  // namespace CloudNetwork
