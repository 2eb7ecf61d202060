/*
 * Supplies the text and crypto steps behind signed requests, from percent and base64 encoding to
 * time stamps and random hex. The central path is signature(): the parameters are joined into one
 * message, keyed through HMAC-SHA1, turned into base64 text and finally percent-encoded. Malformed
 * input to the decoder and the time stamp parser gives an empty optional, while a failing OpenSSL
 * call throws. The code keeps no state of its own between calls.
 */
#include "standin/Signing.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace standin::signing {

namespace {

// The ranges are spelled out rather than left to isalnum, whose answer depends on the locale.
bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

// The -1 lets the caller tell a bad digit from the valid value 0.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads an unsigned decimal field of 1 to maxDigits digits; advances pos.
std::optional<int> readNumber(std::string_view text, std::size_t& pos, std::size_t maxDigits) {
  std::size_t start = pos;
  int value = 0;
  // The digit limit also keeps value far from overflow: callers ask for at most four digits. A
  // longer run is not an error here; the rest stays at pos for the next check to refuse.
  while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  if (pos == start) return std::nullopt;
  return value;
}

// On a mismatch pos stays where it was, so a caller may look at the same character again.
bool expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

std::string urlencode(std::string_view text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  // Three output bytes per input byte is the worst case, so the loop never reallocates.
  out.reserve(text.size() * 3);
  // The bytes must be read as unsigned: a negative char would give a negative index into kHex. A
  // space becomes %20, and the two UTF-8 bytes C3 A9 become %C3%A9.
  for (unsigned char c : text) {
    if (isUnreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A plus sign is kept as it is, not read as a space, which matters because base64 uses it.
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both hex digits must lie inside the text: "%4" is refused, while "%41" passes and gives "A".
    if (i + 2 >= text.size()) return std::nullopt;
    int high = hexValue(text[i + 1]);
    int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

// Works on groups of three bytes, each giving four characters, and pads the last group with '='.
std::string base64(const unsigned char* bytes, std::size_t length) {
  static const char* const kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((length + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < length; i += 3) {
    unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  // One or two bytes are left. The single byte 77 gives the indexes 19 and 16, so the text is
  // "TQ=="; with two bytes left only the last character is padding.
  if (i < length) {
    unsigned v = bytes[i] << 16;
    if (i + 1 < length) v |= bytes[i + 1] << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(i + 1 < length ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string hmacSha1(std::string_view key, std::string_view message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest,
           &length) == nullptr) {
    throw std::runtime_error("HMAC-SHA1 failed");
  }
  // The digest is raw bytes that may include zeros, so the string is built with its length.
  return std::string(reinterpret_cast<const char*>(digest), length);
}

// Keys and values follow each other without separators, in the iteration order of Params; both
// sides must build the same order to get the same signature.
std::string signingMessage(const Params& params) {
  std::string message;
  for (const auto& [key, value] : params) {
    message += key;
    message += value;
  }
  return message;
}

// The 20-byte digest gives 28 base64 characters ending in one '=', which the encoding turns into
// %3D.
std::string signature(std::string_view secretKey, const Params& params) {
  std::string digest = hmacSha1(secretKey, signingMessage(params));
  return urlencode(base64(reinterpret_cast<const unsigned char*>(digest.data()), digest.size()));
}

// Reads the fields from left to right through one shared pos. Fields may be shorter than their
// limit, so an hour written as 9 is accepted, which formatTimeStamp() relies on.
std::optional<StampTime> parseTimeStamp(std::string_view text) {
  std::size_t pos = 0;
  auto year = readNumber(text, pos, 4);
  if (!year || !expect(text, pos, '-')) return std::nullopt;
  auto month = readNumber(text, pos, 2);
  if (!month || !expect(text, pos, '-')) return std::nullopt;
  auto day = readNumber(text, pos, 2);
  if (!day || !expect(text, pos, 'T')) return std::nullopt;
  auto hour = readNumber(text, pos, 2);
  if (!hour || !expect(text, pos, ':')) return std::nullopt;
  auto minute = readNumber(text, pos, 2);
  if (!minute || !expect(text, pos, ':')) return std::nullopt;
  auto second = readNumber(text, pos, 2);
  if (!second) return std::nullopt;
  int millis = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    std::size_t start = pos;
    auto fraction = readNumber(text, pos, 3);
    // A fraction needs exactly three digits, since it is taken as milliseconds unscaled: ".5"
    // would otherwise count as 5 ms instead of 500.
    if (!fraction || pos - start != 3) return std::nullopt;
    millis = *fraction;
  }
  if (!expect(text, pos, 'Z') || pos != text.size()) return std::nullopt;
  // Second 60 is let through for leap seconds and lands on the start of the next minute.
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 ||
      *second > 60) {
    return std::nullopt;
  }
  // The calendar arithmetic runs in days and milliseconds, which hold every four-digit year;
  // a day past the month's end rolls over into the next month, as timegm would.
  namespace chr = std::chrono;
  const chr::year_month_day firstOfMonth{chr::year(*year),
                                         chr::month(static_cast<unsigned>(*month)), chr::day(1)};
  // For 2023-02-31 this adds 30 days to 1 February and gives 3 March.
  const chr::sys_days date = chr::sys_days(firstOfMonth) + chr::days(*day - 1);
  return StampTime(date) + chr::hours(*hour) + chr::minutes(*minute) + chr::seconds(*second) +
         chr::milliseconds(millis);
}

std::string formatTimeStamp(std::chrono::system_clock::time_point time) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[64];
  // Hours, minutes and seconds are written without leading zeros and the milliseconds are a fixed
  // 000, so this text differs from that of formatServiceTime().
  std::snprintf(text, sizeof text, "%d-%02d-%02dT%d:%d:%d.000Z", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

std::string formatServiceTime(std::chrono::system_clock::time_point time) {
  auto sinceEpoch = time.time_since_epoch();
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
  std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  int fraction = static_cast<int>(millis % 1000);
  // Division rounds toward zero, so times before 1970 need a correction: -1 ms gives second 0 and
  // fraction -1, which becomes second -1 and fraction 999.
  if (fraction < 0) {
    fraction += 1000;
    --seconds;
  }
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                fraction);
  return text;
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp takes a single length, so texts of different lengths must be turned away first.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Gives two lower-case digits per random byte, so 16 bytes make 32 characters. A generator failure
// throws, as the buffer would otherwise be used with its zeros.
std::string randomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) {
    throw std::runtime_error("the secure random generator failed");
  }
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  for (unsigned char c : raw) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0x0F]);
  }
  return out;
}

}  // namespace standin::signing
