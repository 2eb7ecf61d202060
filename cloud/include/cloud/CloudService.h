#pragma once
// The request state every service singleton carries: the installation's keys, the optional
// (unused here) request state, and the builders for signing parameters, meta headers and
// addresses.

#include <map>
#include <string>
#include <vector>

#include "cloud/CloudACL.h"
#include "cloud/Signing.h"

class CloudService {
 public:
  CloudService();

  void Init(const std::string& apiKey, const std::string& secretKey);
  void populateSignParams(SigningMap& signingMap, const std::string& timeStamp) const;
  void populateMetaHeaderParams(std::map<std::string, std::string>& metaHeaders) const;
  // "https://" + host[:port] + "/cloud/1.0/" + resource.
  static std::string getBaseUrl(const std::string& resource);
  // key=value& for each entry in key order; values are inserted as given.
  static std::string buildQueryString(const std::map<std::string, std::string>& params);

  int offset = -1;
  int max = -1;
  std::string apiKey;
  std::string secretKey;
  std::string sessionId;
  std::string adminKey;
  std::string geoTag;
  std::string fbAccessToken;
  std::string event;
  std::string dbName;
  std::string collectionName;
  std::string metaQuery;
  std::string jsonObject;
  std::vector<CloudACL> aclList;
  std::map<std::string, std::string> otherMetaHeaders;
};
