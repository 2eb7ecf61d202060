#pragma once
// The frame every service operation shares: make the answer, run the argument checks (an
// argument error is answered at once, on the calling thread), sign, and bind the completion.

#include <functional>
#include <string>

#include "cloud/CloudException.h"
#include "cloud/CloudHttpClient.h"
#include "cloud/CloudHttpResponse.h"
#include "cloud/CloudService.h"
#include "cloud/HttpExecutors.h"

namespace cloudcall {

// The answer for a call whose checks passed, or null once an argument error has been
// answered (callback called, answer destroyed, nothing sent).
template <typename Answer, typename Checks>
Answer* open(const std::function<void(void*)>& callback, Checks checks) {
  auto* answer = new Answer(callback);
  try {
    checks();
  } catch (CloudException* error) {
    answer->failWith(*error);
    delete error;
    answer->notify();
    delete answer;
    return nullptr;
  }
  return answer;
}

// Completes the answer on the main thread and destroys it once its callback has returned.
template <typename Answer>
CloudNetwork::ResponseSelector completion(Answer* answer) {
  return [answer](CloudNetwork::CloudHttpClient* client, CloudNetwork::CloudHttpResponse* http) {
    answer->onComplete(client, http);
    delete answer;
  };
}

// Signs the map and returns the header list: meta headers, then the signature lines.
inline CloudNetwork::HeaderList signedHeaders(const CloudService& service,
                                              const SigningMap& signingMap,
                                              const std::string& timeStamp) {
  const std::string signature = signParams(service.secretKey, signingMap);
  std::map<std::string, std::string> metaHeaders;
  service.populateMetaHeaderParams(metaHeaders);
  CloudNetwork::HeaderList headers;
  CloudNetwork::metaHeadersToList(metaHeaders, headers);
  CloudNetwork::addSignatureHeaders(service.apiKey, timeStamp, "1.0", signature, headers);
  return headers;
}

// The address of a resource: the path is made of fixed parts and values that went through
// `urlencode` once; each query value is encoded the same way, keys are fixed texts.
inline std::string address(const std::string& encodedPath,
                           const std::map<std::string, std::string>& rawQuery = {}) {
  std::map<std::string, std::string> encoded;
  for (const auto& [key, value] : rawQuery) encoded[key] = urlencode(value);
  return CloudService::getBaseUrl(encodedPath) + "?" + CloudService::buildQueryString(encoded);
}

}  // namespace cloudcall
