// Encoders and signing: RFC vectors for HMAC-SHA1 and Base64, both percent-encodings, the
// time stamp format and the order the signing message is built in.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>
#include <vector>

#include "cloud/CHMAC_SHA1.h"
#include "cloud/CloudClock.h"
#include "cloud/Signing.h"

namespace {

// Checks the signing chain from the bottom up: the HMAC digest, its Base64 text, the
// percent-encoding of that text and the message joined from sorted parameters. Digests are
// compared as lower-case hex with fixed vectors or with OpenSSL's result. The message test then
// relies on computeHmacSignature to compare signParams with a message written out by hand. The
// clock source and the trace flag are global, so the tests that change them put them back.
std::string hex(const unsigned char* bytes, std::size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// Key and data are std::string because the vectors contain bytes that are not text, and the string
// carries the length that the call needs.
struct HmacVector {
  std::string key;
  std::string data;
  const char* digest;
};

// RFC 2202, section 3: all seven HMAC-SHA1 cases, including the 80-byte keys that must be
// hashed first and data longer than one block.
TEST(HmacSha1, MatchesRfc2202Vectors) {
  const std::vector<HmacVector> vectors = {
      {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
      {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {std::string(20, '\xaa'), std::string(50, '\xdd'),
       "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15"
       "\x16\x17\x18\x19",
       std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
      {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      {std::string(80, '\xaa'),
       "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
       "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
  };
  for (const HmacVector& v : vectors) {
    unsigned char digest[20];
    // Each vector gets a new CHMAC_SHA1 object, so nothing left over from one digest can affect
    // the next.
    CHMAC_SHA1().HMAC_SHA1(reinterpret_cast<const unsigned char*>(v.data.data()), v.data.size(),
                           reinterpret_cast<const unsigned char*>(v.key.data()), v.key.size(),
                           digest);
    EXPECT_EQ(hex(digest, 20), v.digest) << "key length " << v.key.size();
  }
}

TEST(HmacSha1, LongMessagesAndKeyLengthsAgreeWithOpenSsl) {
  // Keys around the 64-byte block boundary and a message well over 4 kB.
  const std::string message(5000, 'm');
  // A key of 64 bytes fills a block exactly and is used as it is, while 65 is the first length
  // that must be hashed down. The empty key is all padding.
  for (const std::size_t keyLength : {0u, 1u, 63u, 64u, 65u, 200u}) {
    const std::string key(keyLength, 'k');
    unsigned char ours[20];
    CHMAC_SHA1().HMAC_SHA1(reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                           reinterpret_cast<const unsigned char*>(key.data()), key.size(), ours);
    // The buffer has room for the largest digest OpenSSL can give. For SHA-1 it writes 20 bytes
    // and reports that length, which the comparison then uses.
    unsigned char reference[EVP_MAX_MD_SIZE];
    unsigned int referenceLength = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), reference,
         &referenceLength);
    EXPECT_EQ(hex(ours, 20), hex(reference, referenceLength)) << "key length " << keyLength;
  }
}

// RFC 4648, section 10.
TEST(Base64, MatchesRfc4648Vectors) {
  const std::vector<std::pair<std::string, std::string>> vectors = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [input, expected] : vectors) {
    EXPECT_EQ(base64_encode(reinterpret_cast<const unsigned char*>(input.data()), input.size()),
              expected);
  }
  // High bytes use the last two alphabet characters, which the signature must then escape.
  const unsigned char high[] = {0xfb, 0xff, 0xbf};
  // The 24 bits split into four groups of six with the values 62, 63, 62 and 63, which are "+",
  // "/", "+" and "/".
  EXPECT_EQ(base64_encode(high, 3), "+/+/");
}

struct EncodingRow {
  std::string input;
  std::string strict;   // urlencode
  std::string lenient;  // url_encode
};

TEST(PercentEncoding, StrictAndLenientKeptSets) {
  // The strict form keeps letters, digits and "-_.~". The lenient form also keeps "/:?=&", so it
  // can be used on a whole address. Both escape "+" and write a space as %20, never as "+". The
  // row with a zero byte gives its length, since the literal would otherwise end at that byte.
  const std::vector<EncodingRow> rows = {
      {"", "", ""},
      {"AZaz09-_.~", "AZaz09-_.~", "AZaz09-_.~"},
      {"ab+/=", "ab%2B%2F%3D", "ab%2B/="},
      {"a b", "a%20b", "a%20b"},
      {"/:?=&", "%2F%3A%3F%3D%26", "/:?=&"},
      {"Zo\xc3\xab 1+1", "Zo%C3%AB%201%2B1", "Zo%C3%AB%201%2B1"},
      {"100%", "100%25", "100%25"},
      {std::string("a\0b", 3), "a%00b", "a%00b"},
      {"\x7f\xff", "%7F%FF", "%7F%FF"},
      {"[{\"k\":\"v\"}]", "%5B%7B%22k%22%3A%22v%22%7D%5D", "%5B%7B%22k%22:%22v%22%7D%5D"},
  };
  for (const EncodingRow& row : rows) {
    EXPECT_EQ(urlencode(row.input), row.strict) << row.input;
    EXPECT_EQ(url_encode(row.input), row.lenient) << row.input;
  }
  EXPECT_EQ(char2hex(0x0a), "0A");
  EXPECT_EQ(char2hex(0xab), "AB");
}

class PinnedClock : public ::testing::Test {
 protected:
  // The source is global, so a pinned time left in place would reach the tests that run later.
  void TearDown() override { CloudClock::setSource({}); }
  void pin(std::time_t seconds) {
    // The seconds are captured by value because the function is called after pin has returned.
    CloudClock::setSource([seconds] { return seconds; });
  }
};

TEST_F(PinnedClock, TimeStampHasPaddedDateAndUnpaddedTime) {
  // Month and day are padded to two digits but hour, minute and second are not, so 05:06:07 is
  // written 5:6:7. The last row is a leap day in a century year, which exists because 2000 is
  // divisible by 400.
  const std::vector<std::pair<std::time_t, std::string>> rows = {
      {0, "1970-01-01T0:0:0.000Z"},
      {1772600767, "2026-03-04T5:6:7.000Z"},
      {1798761599, "2026-12-31T23:59:59.000Z"},
      {951825609, "2000-02-29T12:0:9.000Z"},
  };
  for (const auto& [seconds, expected] : rows) {
    pin(seconds);
    EXPECT_EQ(utcTimeStamp(), expected);
  }
}

TEST(IntToText, ShortestDecimalWithSign) {
  EXPECT_EQ(intToText(-1), "-1");
  EXPECT_EQ(intToText(0), "0");
  EXPECT_EQ(intToText(9), "9");
  EXPECT_EQ(intToText(2147483647), "2147483647");
  // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied.
  EXPECT_EQ(intToText(-2147483647 - 1), "-2147483648");
}

TEST(Signature, IsEncodedBase64OfHmacOverMessage) {
  // RFC 2202 case 2, then Base64 and strict percent-encoding of "/", "+" and "=".
  EXPECT_EQ(computeHmacSignature("Jefe", "what do ya want for nothing?"),
            "7%2FzfauXrL6LSdBbV8YTfnCWafHk%3D");
}

TEST(Signature, MessageJoinsKeysAndValuesInByteOrder) {
  SigningMap map;
  // This adds the key, time stamp and version under the names "apiKey", "timeStamp" and "version".
  // They are sorted in among the others, not placed first.
  fillSignParams("API", "T", "1.0", map);
  map["value"] = "V";
  map["type"] = "IMAGE";
  map["collectionName"] = "obj";
  map["Zeta"] = "z";     // upper case sorts before lower case
  map["key"] = "";       // an empty value is signed as its key alone
  map["keyName"] = "n";  // a prefix sorts first
  const std::string message =
      "ZetazapiKeyAPIcollectionNameobjkeykeyNamentimeStampTtypeIMAGEvalueVversion1.0";
  // Names and values are joined without separators, so the order is all that fixes the message.
  // Both sides must use the same order, whatever order the entries were added in.
  EXPECT_EQ(signParams("secret", map), computeHmacSignature("secret", message));
}

TEST(TraceLog, IsSilentByDefault) {
  ASSERT_FALSE(isTraceEnabled);
  testing::internal::CaptureStderr();
  traceLog("%s", "secret-looking line");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Tracing is switched off again right after the call and before the check, so a failed
  // comparison cannot leave it on for later tests.
  isTraceEnabled = true;
  testing::internal::CaptureStderr();
  traceLog("BaseURL=%s", "x");
  isTraceEnabled = false;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "CloudTrace: BaseURL=x\n");
}

}  // namespace
