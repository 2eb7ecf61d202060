// libFuzzer entry for the request target reader: the bytes are the address as sent. An
// accepted address holds UTF-8 parts only, and its parts, encoded again, read back the same.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "standin/RequestTarget.h"
#include "standin/ServiceError.h"
#include "standin/Signing.h"
#include "standin/TextChecks.h"

using standin::RequestTarget;
using standin::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  RequestTarget target;
  try {
    target = RequestTarget::parse(raw);
  } catch (const standin::ServiceError& error) {
    check(error.httpStatus() == 400, "a refused address is not a 400", raw);
    return 0;
  }
  check(!target.segments.empty(), "an accepted address has no segment", raw);
  std::string again;
  for (const auto& segment : target.segments) {
    check(standin::textcheck::isValidUtf8(segment), "a segment is not UTF-8", raw);
    again += "/" + standin::signing::urlencode(segment);
  }
  again += "?";
  for (const auto& [key, value] : target.query) {
    check(standin::textcheck::isValidUtf8(key) && standin::textcheck::isValidUtf8(value),
          "a query entry is not UTF-8", raw);
    again += standin::signing::urlencode(key) + "=" + standin::signing::urlencode(value) + "&";
  }
  const RequestTarget reread = RequestTarget::parse(again);
  check(reread.segments == target.segments, "the segments do not read back", raw);
  check(reread.query == target.query, "the query does not read back", raw);
  return 0;
}
