/*
 * Checks the signing functions against fixed inputs with known results, then lets RequestVerifier
 * judge stamps against a fixed clock. The tests climb from the digest and the encodings to the
 * joined message, a whole signature and the time stamps, so a fault low down also breaks the
 * pinned signature further on. Most are tables whose rows name themselves on failure, and EXPECT
 * lets the remaining rows run.
 */
#include "standin/Signing.h"

#include "standin/RequestVerifier.h"
#include "standin/ServiceError.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace standin::signing;

// Writes the high half of each byte first, so 0xb6 gives "b6". The loop variable is unsigned
// because a negative char would shift to a negative index into kHex.
std::string hex(const std::string& bytes) {
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

struct HmacCase {
  std::string key;
  std::string data;
  std::string digest;
};

// RFC 2202, section 3: HMAC-SHA1 test cases 1 to 7 (6 and 7 have keys longer than a block).
TEST(SigningTest, HmacSha1MatchesRfc2202) {
  // The fourth key is a plain literal, and a std::string made from one stops at the first zero
  // byte; its bytes run from 0x01 to 0x19, so all 25 arrive. In the last two cases HMAC first
  // hashes the 80-byte key, since SHA-1's block is 64 bytes.
  const std::vector<HmacCase> cases = {
      {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
      {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {std::string(20, '\xaa'), std::string(50, '\xdd'),
       "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16"
       "\x17\x18\x19",
       std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
      {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      {std::string(80, '\xaa'),
       "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
       "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(hmacSha1(c.key, c.data)), c.digest) << c.data;
  }
}

// RFC 4648, section 10.
TEST(SigningTest, Base64MatchesRfc4648) {
  // The lengths cover each remainder by three: "f" needs two pads, "fo" one, "foo" none. The last
  // row pins the standard alphabet: bits 111110 111111 111100 are 62, 63 and 60, which give '+',
  // '/' and '8'.
  const std::vector<std::pair<std::string, std::string>> cases = {{"", ""},
                                                                  {"f", "Zg=="},
                                                                  {"fo", "Zm8="},
                                                                  {"foo", "Zm9v"},
                                                                  {"foob", "Zm9vYg=="},
                                                                  {"fooba", "Zm9vYmE="},
                                                                  {"foobar", "Zm9vYmFy"},
                                                                  {"\xfb\xff", "+/8="}};
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(base64(reinterpret_cast<const unsigned char*>(in.data()), in.size()), out) << in;
  }
}

TEST(SigningTest, UrlencodeKeepsOnlyUnreservedBytes) {
  // Text is encoded byte by byte, so the two UTF-8 bytes of one letter become two escapes. Hex
  // digits are upper case and a space is %20, not '+'; a change in either would alter the URLs and
  // signatures built from it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ab+/=", "ab%2B%2F%3D"},
      {"a b", "a%20b"},
      {"Zo\xc3\xab 1+1", "Zo%C3%AB%201%2B1"},
      {"AZaz09-_.~", "AZaz09-_.~"},
      {"?&=:", "%3F%26%3D%3A"},
      {"", ""}};
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(urlencode(in), out) << in;
    // An empty optional equals no string, so the last row also demands that "" decodes to an empty
    // string rather than to a failure.
    EXPECT_EQ(percentDecode(out), in) << out;
  }
}

TEST(SigningTest, PercentDecodeRefusesMalformedEscapesAndKeepsPlus) {
  // Lower-case hex digits are accepted, and a literal '+' stays a plus instead of turning into a
  // space.
  EXPECT_EQ(percentDecode("a+b%2b"), "a+b+");
  for (const char* bad : {"%", "%4", "%zz", "abc%g1"}) {
    EXPECT_FALSE(percentDecode(bad).has_value()) << bad;
  }
}

TEST(SigningTest, MessageJoinsEntriesInByteOrderOfKeys) {
  // Given out of order on purpose. 'Z' (0x5a) sorts before 'a' (0x61), and "api" before "apiKey"
  // because a prefix comes first. Key and value are joined with no separator, so those two entries
  // read "apipapiKeyK".
  Params params{{"version", "1.0"}, {"value", "v"}, {"type", "IMAGE"}, {"timeStamp", "T"},
                {"apiKey", "K"},    {"Zed", "z"},   {"api", "p"}};
  EXPECT_EQ(signingMessage(params), "ZedzapipapiKeyKtimeStampTtypeIMAGEvaluevversion1.0");
}

// One request signed with made-up keys, pinned byte for byte (computed independently).
TEST(SigningTest, PinnedKeyValueLookupSignature) {
  Params params{{"apiKey", std::string(64, 'a')},
                {"timeStamp", "2026-12-27T9:5:3.000Z"},
                {"version", "1.0"},
                {"dbName", "page"},
                {"collectionName", "obj"},
                {"key", "filename"},
                {"value", "u1_2612270905_s.png"}};
  std::string secret;
  for (int i = 0; i < 4; ++i) secret += "0123456789abcdef";
  // The 20-byte digest is 28 characters in base64 with one '=' at the end, which appears here as
  // %3D: signature returns its result already percent-encoded.
  EXPECT_EQ(signature(secret, params), "98VRiswDns1hh7AlQ1EAwYkIsE8%3D");
}

TEST(SigningTest, TimeStampsParseInTheClientFormatOnly) {
  // timegm reads the parts as UTC, so the expected moments do not depend on the machine's time
  // zone. tm counts years from 1900 and months from 0.
  auto at = [](int y, int mo, int d, int h, int mi, int s) {
    std::tm parts{};
    parts.tm_year = y - 1900;
    parts.tm_mon = mo - 1;
    parts.tm_mday = d;
    parts.tm_hour = h;
    parts.tm_min = mi;
    parts.tm_sec = s;
    return std::chrono::system_clock::from_time_t(timegm(&parts));
  };
  EXPECT_EQ(parseTimeStamp("2026-12-27T9:5:3.000Z"), at(2026, 12, 27, 9, 5, 3));
  EXPECT_EQ(parseTimeStamp("2026-01-02T23:59:59.000Z"), at(2026, 1, 2, 23, 59, 59));
  // Each row breaks one thing: nothing at all, no T, no Z, month 13, hour 24, a two-digit
  // fraction, a character after the end and one before the start.
  for (const char* bad : {"", "2026-12-27 9:5:3.000Z", "2026-12-27T9:5:3.000",
                          "2026-13-27T9:5:3.000Z", "2026-12-27T24:5:3.000Z", "2026-12-27T9:5:3.00Z",
                          "2026-12-27T9:5:3.000Zx", "x2026-12-27T9:5:3.000Z"}) {
    EXPECT_FALSE(parseTimeStamp(bad).has_value()) << bad;
  }
  auto now = at(2026, 3, 4, 5, 6, 7);
  // The client's format pads the month and day but not the time, while the service's format pads
  // everything and carries the milliseconds, 45 as ".045".
  EXPECT_EQ(formatTimeStamp(now), "2026-03-04T5:6:7.000Z");
  EXPECT_EQ(parseTimeStamp(formatTimeStamp(now)), now);
  EXPECT_EQ(formatServiceTime(now + std::chrono::milliseconds(45)), "2026-03-04T05:06:07.045Z");
}

// Every four-digit year is read exactly, far past the range of the system clock's nanoseconds
// (1677 to 2262): seconds since 1970 of the first and the last moment of such years.
TEST(SigningTest, TimeStampsOfEveryFourDigitYearParseExactly) {
  using std::chrono::milliseconds;
  // The 1677 and 2262 rows lie less than a second outside what 64-bit nanoseconds hold, about
  // 9223372036.85 seconds either way. A day past the month's end rolls over, unlike a month of 13,
  // which is refused.
  const std::vector<std::pair<const char*, std::int64_t>> rows = {
      {"9999-12-31T23:59:59.000Z", 253402300799}, {"0000-01-01T0:0:0.000Z", -62167219200},
      {"1000-01-01T0:0:0.000Z", -30610224000},    {"1677-09-21T0:12:43.000Z", -9223372037},
      {"2262-04-11T23:47:17.000Z", 9223372037},   {"1970-01-01T0:0:0.000Z", 0},
      {"2024-02-30T0:0:0.000Z", 1709251200},  // past the month's end: 1 March
  };
  for (const auto& [text, seconds] : rows) {
    // ASSERT rather than EXPECT, because the stamp is dereferenced next.
    auto stamp = parseTimeStamp(text);
    ASSERT_TRUE(stamp.has_value()) << text;
    // Compared as counts of milliseconds: a wrapped-around nanosecond count would compare
    // equal to an expected value that wraps the same way.
    EXPECT_EQ(std::chrono::floor<milliseconds>(stamp->time_since_epoch()).count(), seconds * 1000)
        << text;
  }
  // The fraction must survive as well: the last millisecond of year 9999 is 999 above the whole
  // second in the table.
  EXPECT_EQ(std::chrono::floor<milliseconds>(
                parseTimeStamp("9999-12-31T23:59:59.999Z")->time_since_epoch())
                .count(),
            253402300799999);
  EXPECT_FALSE(parseTimeStamp("10000-01-01T0:0:0.000Z").has_value());
}

// A stamp within the window passes; one outside it is refused with 401 however far it lies,
// even when it is signed with the right key (so the stamp alone refuses it).
TEST(RequestVerifierTest, StampsFarFromNowAre401WithoutOverflow) {
  const std::string apiKey(64, 'a');
  const std::string secret(64, 'b');
  const auto now = std::chrono::sys_days(std::chrono::year(2026) / 3 / 4) + std::chrono::hours(5);
  // The clock always answers 05:00:00, so each row's distance from now can be read off its stamp.
  standin::RequestVerifier verifier(apiKey, secret, [now] { return now; });
  // Signs the same entries that verify gets, the base ones through the headers and key through the
  // map, so a good signature leaves only the stamp to object to. The 200 merely means that verify
  // returned without throwing.
  auto check = [&](const std::string& stamp, bool goodSignature) {
    Params params{{"apiKey", apiKey}, {"timeStamp", stamp}, {"version", "1.0"}, {"key", "v"}};
    standin::SignatureHeaders headers{apiKey, stamp,
                                      goodSignature ? signature(secret, params) : "junk", "1.0"};
    try {
      verifier.verify(headers, {{"key", "v"}});
      return 200;
    } catch (const standin::ServiceError& error) {
      EXPECT_EQ(error.appErrorCode(), standin::appcode::kUnauthorized) << stamp;
      return error.httpStatus();
    }
  };
  // The near rows pin the window from both sides: 14:59 ahead passes, 15:01 ahead or behind does
  // not. The 1700 stamp fits in 64-bit nanoseconds, but its distance from 2026 does not, as they
  // span only about 292 years; a plain subtraction there would overflow.
  const std::vector<std::tuple<std::string, bool, int>> rows = {
      {"2026-03-04T5:0:0.000Z", true, 200},
      {"2026-03-04T4:46:0.000Z", true, 200},   // 14 minutes slow
      {"2026-03-04T5:14:59.000Z", true, 200},  // 14:59 ahead
      {"2026-03-04T4:44:59.000Z", true, 401},  // 15:01 slow
      {"2026-03-04T5:15:01.000Z", true, 401},
      {"2026-03-04T5:0:0.000Z", false, 401},
      {"9999-12-31T23:59:59.000Z", true, 401},
      {"9999-12-31T23:59:59.000Z", false, 401},
      {"0000-01-01T0:0:0.000Z", true, 401},
      {"1700-01-01T0:0:0.000Z", true, 401},  // inside the clock's range, 326 years from now
      {"2261-12-31T23:59:59.000Z", true, 401},
  };
  for (const auto& [stamp, goodSignature, status] : rows) {
    EXPECT_EQ(check(stamp, goodSignature), status) << stamp << (goodSignature ? "" : " junk");
  }
}

}  // namespace
