// libFuzzer entry for the time stamp reader and the check of a request's stamp: the bytes are
// the timeStamp header. An accepted stamp is a moment of a four-digit year that, written again
// in the client's format, reads back the same; the verifier refuses any stamp far from its
// clock with 401, without overflow (UBSan is on in the fuzz build).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzCheck.h"
#include "standin/RequestVerifier.h"
#include "standin/ServiceError.h"
#include "standin/Signing.h"

using standin::fuzz::check;
namespace chr = std::chrono;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto stamp = standin::signing::parseTimeStamp(text);
  if (stamp) {
    const chr::sys_days day = chr::floor<chr::days>(*stamp);
    const chr::year_month_day date(day);
    const chr::hh_mm_ss<chr::milliseconds> time(*stamp - day);
    const int year = static_cast<int>(date.year());
    // 9999-12-31T23:59:60 rolls over into the year 10000, which no stamp can name.
    check(year >= 0 && year <= 10000, "a stamp outside the four-digit years", text);
    if (year <= 9999) {
      char again[64];
      std::snprintf(
          again, sizeof again, "%04d-%02u-%02uT%d:%d:%d.%03dZ", year,
          static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
          static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
          static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
      check(standin::signing::parseTimeStamp(again) == stamp, "the stamp does not read back",
            text + " / " + again);
    }
  }
  const auto now = chr::sys_days(chr::year(2026) / 3 / 4) + chr::hours(5);
  standin::RequestVerifier verifier(std::string(64, 'a'), std::string(64, 'b'),
                                    [now] { return now; });
  try {
    verifier.verify({std::string(64, 'a'), text, "junk", "1.0"}, {});
    check(false, "a junk signature passed", text);
  } catch (const standin::ServiceError& error) {
    check(error.httpStatus() == 401, "a bad stamp is not a 401", text);
  }
  return 0;
}
