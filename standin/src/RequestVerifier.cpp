#include "standin/RequestVerifier.h"

#include "standin/ServiceError.h"

namespace standin {

namespace {

ServiceError unauthorized(const std::string& details) {
  return ServiceError(401, appcode::kUnauthorized, "UnAuthorized Access", details);
}

}  // namespace

RequestVerifier::RequestVerifier(std::string apiKey, std::string secretKey, WallClock clock,
                                 std::chrono::seconds allowedSkew)
    : apiKey_(std::move(apiKey)),
      secretKey_(std::move(secretKey)),
      clock_(std::move(clock)),
      allowedSkew_(allowedSkew) {}

void RequestVerifier::verify(const SignatureHeaders& headers, signing::Params params) const {
  if (headers.apiKey.empty() || headers.timeStamp.empty() || headers.signature.empty() ||
      headers.version.empty()) {
    throw unauthorized("The request lacks the apiKey, timeStamp, signature or version header.");
  }
  if (!signing::constantTimeEquals(headers.apiKey, apiKey_)) {
    throw unauthorized("Client is not authorized: unknown apiKey.");
  }
  auto stamp = signing::parseTimeStamp(headers.timeStamp);
  if (!stamp) throw unauthorized("The timeStamp header is not a UTC time stamp.");
  // Both times are in milliseconds, whose 64 bits hold the distance between any two of them:
  // a stamp far from now is refused, never wrapped around.
  const auto now = std::chrono::floor<std::chrono::milliseconds>(clock_());
  const std::chrono::milliseconds skew = now - *stamp;
  if (skew > allowedSkew_ || skew < -allowedSkew_) {
    throw unauthorized(
        "The request has expired: its timeStamp is too far from the service's time.");
  }
  params["apiKey"] = headers.apiKey;
  params["timeStamp"] = headers.timeStamp;
  params["version"] = headers.version;
  // The signature is sent percent-encoded; the HTTP layer may hand it over decoded or not, so
  // both forms are brought to the encoded one before the comparison.
  auto decoded = signing::percentDecode(headers.signature);
  std::string received = signing::urlencode(decoded ? *decoded : headers.signature);
  if (!signing::constantTimeEquals(received, signing::signature(secretKey_, params))) {
    throw unauthorized("Signature mismatch.");
  }
}

}  // namespace standin
