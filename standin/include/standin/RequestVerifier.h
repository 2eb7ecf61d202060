#pragma once

#include <chrono>
#include <string>

#include "standin/Signing.h"
#include "standin/WallClock.h"

namespace standin {

// The signature headers one request carried.
struct SignatureHeaders {
  std::string apiKey;
  std::string timeStamp;
  std::string signature;
  std::string version;
};

// Checks that a request comes from the installation: its API key, a time stamp within the
// allowed skew of the service's clock, and the HMAC-SHA1 signature over its parameters.
class RequestVerifier {
 public:
  RequestVerifier(std::string apiKey, std::string secretKey, WallClock clock,
                  std::chrono::seconds allowedSkew = std::chrono::minutes(15));

  // Throws ServiceError (401) unless the request is signed; params holds the operation's own
  // signed entries, taken from the decoded request.
  void verify(const SignatureHeaders& headers, signing::Params params) const;

 private:
  std::string apiKey_;
  std::string secretKey_;
  WallClock clock_;
  std::chrono::seconds allowedSkew_;
};

}  // namespace standin
