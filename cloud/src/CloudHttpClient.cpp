#include "cloud/CloudHttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "CURLRaii.h"
#include "LibraryInit.h"
#include "cloud/CloudHttpRequest.h"
#include "cloud/CloudHttpResponse.h"
#include "engine/director/SchedulerHook.h"

namespace CloudNetwork {

namespace {

// The queues, their mutexes and the wake-up condition. Created by the first send and never
// destroyed: the detached worker may still wait on them while the process exits, so static
// destruction must not tear them down under it.
struct SharedQueues {
  std::deque<CloudHttpRequest*> requestQueue;
  std::deque<CloudHttpResponse*> responseQueue;
  std::mutex requestQueueMutex;
  std::mutex responseQueueMutex;
  std::condition_variable sleepCondition;
};

SharedQueues* queues = nullptr;  // written once on the main thread before the worker starts

// Where a transfer's body goes, and whether it went past the cap.
struct BodySink {
  std::vector<char>* bytes = nullptr;
  bool overCap = false;
};

std::size_t writeBodyCallback(char* data, std::size_t size, std::size_t count, void* target) {
  auto* sink = static_cast<BodySink*>(target);
  const std::size_t length = size * count;
  if (sink->bytes->size() + length > kMaxAnswerBytes) {
    sink->overCap = true;
    return 0;  // less than was given: libcurl ends the transfer with a write error
  }
  sink->bytes->insert(sink->bytes->end(), data, data + length);
  return length;
}

constexpr int kMaxRedirects = 5;

// Whether both addresses have the same scheme, host and port.
bool sameOrigin(const std::string& from, const char* to) {
  auto parts = [](const char* url, std::string& scheme, std::string& host, std::string& port) {
    CURLU* parsed = curl_url();
    bool ok = parsed && curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK;
    for (auto [part, text] : {std::pair{CURLUPART_SCHEME, &scheme},
                              std::pair{CURLUPART_HOST, &host}, std::pair{CURLUPART_PORT, &port}}) {
      char* value = nullptr;
      ok = ok && curl_url_get(parsed, part, &value, CURLU_DEFAULT_PORT) == CURLUE_OK;
      if (value) *text = value;
      curl_free(value);
    }
    curl_url_cleanup(parsed);
    return ok;
  };
  std::string scheme[2], host[2], port[2];
  if (!parts(from.c_str(), scheme[0], host[0], port[0]) ||
      !parts(to, scheme[1], host[1], port[1])) {
    return false;
  }
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  return lower(scheme[0]) == lower(scheme[1]) && lower(host[0]) == lower(host[1]) &&
         port[0] == port[1];
}

// Runs the transfer and follows its redirects while they stay on the request's origin: they
// carry the signed headers, which must not reach another host, port or scheme.
bool performFollowingSameOrigin(CURLRaii& curl, const CloudHttpRequest* request,
                                CloudHttpResponse* response, long* code) {
  std::string url = request->getUrl();
  for (int hop = 0;; ++hop) {
    if (!curl.transfer(code)) return false;
    char* location = nullptr;
    if (*code < 300 || *code > 399 ||
        curl_easy_getinfo(curl.get(), CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location) {
      return curl.isSuccess(*code);
    }
    const char* refusal = hop == kMaxRedirects         ? "Too many redirects."
                          : !sameOrigin(url, location) ? "A redirect to another origin was refused."
                                                       : nullptr;
    if (refusal) {
      *code = -1;
      response->getResponseData()->clear();
      setTransferError(refusal);
      return false;
    }
    url = location;
    response->getResponseData()->clear();
    response->getResponseHeader()->clear();
    if (!curl.setOption(CURLOPT_URL, url.c_str())) return false;
  }
}

std::size_t writeHeaderCallback(char* data, std::size_t size, std::size_t count, void* target) {
  auto* bytes = static_cast<std::vector<char>*>(target);
  bytes->insert(bytes->end(), data, data + size * count);
  return size * count;
}

// A body of zero bytes must still be sent as an empty body, never read from stdin.
const char* bodyOf(const CloudHttpRequest* request) {
  const char* data = request->getRequestData();
  return data ? data : "";
}

bool buildForm(CURLRaii& curl, const CloudHttpRequest* request, curl_mime* form) {
  curl_mimepart* file = curl_mime_addpart(form);
  if (!file) return false;
  curl.setLastError(curl_mime_name(file, request->requestName().c_str()));
  if (curl.getLastError() != CURLE_OK) return false;
  if (request->getHttpRequestType() == CloudRequestType::MULTIPART_MEMORY) {
    const std::vector<char>& bytes = request->getFileData();
    curl.setLastError(curl_mime_data(file, bytes.data(), bytes.size()));
    if (curl.getLastError() == CURLE_OK) {
      curl.setLastError(curl_mime_filename(file, request->fileName().c_str()));
    }
  } else {
    curl.setLastError(curl_mime_filedata(file, request->filePath().c_str()));
  }
  if (curl.getLastError() != CURLE_OK) return false;

  auto addField = [&](const std::string& name, const std::string& value) {
    curl_mimepart* part = curl_mime_addpart(form);
    if (!part) return false;
    curl.setLastError(curl_mime_name(part, name.c_str()));
    if (curl.getLastError() == CURLE_OK) {
      curl.setLastError(curl_mime_data(part, value.data(), value.size()));
    }
    return curl.getLastError() == CURLE_OK;
  };
  if (!addField("filename", request->fileName())) return false;
  for (const auto& [key, value] : request->postParams()) {
    if (!addField(key, value)) return false;
  }
  return true;
}

// One transfer of the request's kind; the form it builds is left in `form` for the caller.
bool runTransfer(CURLRaii& curl, CloudHttpRequest* request, CloudHttpResponse* response, long* code,
                 curl_mime** form, BodySink* sink) {
  const CloudRequestType type = request->getHttpRequestType();
  const bool multipart =
      type == CloudRequestType::MULTIPART_FILE || type == CloudRequestType::MULTIPART_MEMORY;
  if (!curl.get()) {
    curl.setLastError(CURLE_FAILED_INIT);
    return false;
  }
  if (multipart) {
    *form = curl_mime_init(curl.get());
    if (!*form || !buildForm(curl, request, *form)) return false;
  }
  sink->bytes = response->getResponseData();
  if (!curl.init(request, writeBodyCallback, sink, writeHeaderCallback,
                 response->getResponseHeader())) {
    return false;
  }
  const long size = static_cast<long>(request->getRequestDataSize());
  bool ok = false;
  bool followsRedirects = false;
  switch (type) {
    case CloudRequestType::GET:
      ok = followsRedirects = true;
      break;
    case CloudRequestType::POST:
      ok = curl.setOption(CURLOPT_POST, 1L) &&
           curl.setOption(CURLOPT_POSTFIELDS, bodyOf(request)) &&
           curl.setOption(CURLOPT_POSTFIELDSIZE, size);
      break;
    case CloudRequestType::PUT:
      ok = curl.setOption(CURLOPT_CUSTOMREQUEST, "PUT") &&
           curl.setOption(CURLOPT_POSTFIELDS, bodyOf(request)) &&
           curl.setOption(CURLOPT_POSTFIELDSIZE, size);
      break;
    case CloudRequestType::DELETE:
      ok = followsRedirects = curl.setOption(CURLOPT_CUSTOMREQUEST, "DELETE");
      break;
    case CloudRequestType::MULTIPART_FILE:
    case CloudRequestType::MULTIPART_MEMORY:
      ok = curl.setOption(CURLOPT_POST, 1L) && curl.setOption(CURLOPT_MIMEPOST, *form);
      break;
    case CloudRequestType::UNKNOWN:
      curl.setLastError(CURLE_UNSUPPORTED_PROTOCOL);
      break;
  }
  if (!ok) return false;
  return followsRedirects ? performFollowingSameOrigin(curl, request, response, code)
                          : curl.perform(code);
}

}  // namespace

CloudHttpClient* CloudHttpClient::getInstance() {
  static CloudHttpClient* instance = [] {
    prepareLibraries();
    return new CloudHttpClient();
  }();
  return instance;
}

CloudHttpClient::CloudHttpClient() {
  registerWithScheduler();
}

void CloudHttpClient::registerWithScheduler() {
  if (scheduled) return;
  if (engine::SchedulerHook* hook = engine::SchedulerHook::current()) {
    hook->scheduleEveryFrame(this, [this](float) { dispatchResponseCallbacks(); });
    scheduled = true;
  }
}

void CloudHttpClient::send(CloudHttpRequest* request) {
  if (!queues) {
    queues = new SharedQueues();
    std::thread(&CloudHttpClient::networkThread, this).detach();
  }
  // The engine may install its scheduler after the client was first made.
  registerWithScheduler();
  if (!request) return;
  {
    std::lock_guard<std::mutex> lock(queues->requestQueueMutex);
    queues->requestQueue.push_back(request);
  }
  queues->sleepCondition.notify_one();
}

void CloudHttpClient::networkThread() {
  for (;;) {
    CloudHttpRequest* request = nullptr;
    {
      std::unique_lock<std::mutex> lock(queues->requestQueueMutex);
      queues->sleepCondition.wait(lock, [] { return !queues->requestQueue.empty(); });
      request = queues->requestQueue.front();
      queues->requestQueue.pop_front();
    }

    auto* response = new CloudHttpResponse(request);
    long code = -1;
    curlErrorBuffer()[0] = '\0';
    const bool ok = perform(request, response, &code);
    response->setResponseCode(code);
    response->setSucceed(ok);
    if (!ok) response->setErrorBuffer(curlErrorBuffer());

    std::lock_guard<std::mutex> lock(queues->responseQueueMutex);
    queues->responseQueue.push_back(response);
  }
}

bool CloudHttpClient::perform(CloudHttpRequest* request, CloudHttpResponse* response, long* code) {
  curl_mime* form = nullptr;
  bool ok = false;
  {
    CURLRaii curl;
    BodySink sink;
    ok = runTransfer(curl, request, response, code, &form, &sink);
    if (sink.overCap || curl.getLastError() == CURLE_FILESIZE_EXCEEDED) {
      // What came before the cap is no answer; the failure says why instead.
      std::vector<char>().swap(*response->getResponseData());
      setTransferError("The answer is over the 16 MB limit.");
    }
    // A step that failed before libcurl wrote an error text still reports why.
    if (!ok && curlErrorBuffer()[0] == '\0' && curl.getLastError() != CURLE_OK) {
      std::strncpy(curlErrorBuffer(), curl_easy_strerror(curl.getLastError()), CURL_ERROR_SIZE - 1);
      curlErrorBuffer()[CURL_ERROR_SIZE - 1] = '\0';
    }
  }  // the handle refers to the form, so it is cleaned up first
  if (form) curl_mime_free(form);
  return ok;
}

void CloudHttpClient::dispatchResponseCallbacks() {
  if (!queues) return;
  CloudHttpResponse* response = nullptr;
  {
    std::lock_guard<std::mutex> lock(queues->responseQueueMutex);
    if (queues->responseQueue.empty()) return;
    response = queues->responseQueue.front();
    queues->responseQueue.pop_front();
  }
  CloudHttpRequest* request = response->getCloudHttpRequest();
  const CloudHttpRequest::Selector selector = request->getSelector();
  if (selector) selector(this, response);
  delete request;
  delete response;
}

}  // namespace CloudNetwork
