#include "cloud/CloudHttpClient.h"

#include <curl/curl.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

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

std::size_t writeBodyCallback(char* data, std::size_t size, std::size_t count, void* target) {
  auto* bytes = static_cast<std::vector<char>*>(target);
  bytes->insert(bytes->end(), data, data + size * count);
  return size * count;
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
                 curl_mime** form) {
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
  if (!curl.init(request, writeBodyCallback, response->getResponseData(), writeHeaderCallback,
                 response->getResponseHeader())) {
    return false;
  }
  const long size = static_cast<long>(request->getRequestDataSize());
  bool ok = false;
  switch (type) {
    case CloudRequestType::GET:
      ok = curl.setOption(CURLOPT_FOLLOWLOCATION, 1L);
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
      ok = curl.setOption(CURLOPT_CUSTOMREQUEST, "DELETE") &&
           curl.setOption(CURLOPT_FOLLOWLOCATION, 1L);
      break;
    case CloudRequestType::MULTIPART_FILE:
    case CloudRequestType::MULTIPART_MEMORY:
      ok = curl.setOption(CURLOPT_POST, 1L) && curl.setOption(CURLOPT_MIMEPOST, *form);
      break;
    case CloudRequestType::UNKNOWN:
      curl.setLastError(CURLE_UNSUPPORTED_PROTOCOL);
      break;
  }
  return ok && curl.perform(code);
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
    ok = runTransfer(curl, request, response, code, &form);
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
