#pragma once
// The header-list functions and the five request executors the service operations use to
// hand a finished request to the HTTP client.

#include <map>
#include <string>
#include <vector>

#include "cloud/CloudHttpRequest.h"

namespace CloudNetwork {

using HeaderList = std::vector<std::string>;
using ResponseSelector = CloudHttpRequest::Selector;

void metaHeadersToList(const std::map<std::string, std::string>& metaHeaders, HeaderList& headers);
void addSignatureHeaders(const std::string& apiKey, const std::string& timeStamp,
                         const std::string& version, const std::string& signature,
                         HeaderList& headers);
void logHeaderList(const HeaderList& headers);

// The SDK-name line every request carries.
extern const char* const kSdkNameHeader;

void sendGet(const std::string& url, HeaderList& headers, const ResponseSelector& callback);
void sendPost(const std::string& url, HeaderList& headers, const std::string& body,
              const ResponseSelector& callback);
void sendPut(const std::string& url, HeaderList& headers, const std::string& body,
             const ResponseSelector& callback);
void sendDelete(const std::string& url, HeaderList& headers, const ResponseSelector& callback);
void sendMultipartFile(const std::string& requestName, const std::string& fileName,
                       const std::string& filePath,
                       const std::map<std::string, std::string>& postParams, const std::string& url,
                       HeaderList& headers, const ResponseSelector& callback);

}  // namespace CloudNetwork
