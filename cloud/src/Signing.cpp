/*
 * Produces what a signed request needs: a UTC time stamp, the base64 HMAC-SHA1 signature of the
 * parameters, and percent-encoded text for addresses. A caller fills a SigningMap, signParams
 * joins it into one message, and computeHmacSignature turns that into URL-encoded signature text.
 * The trace switch is the one piece of changeable state shared here; traceLog tests it on each
 * call.
 */
#include "cloud/Signing.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "cloud/CHMAC_SHA1.h"
#include "cloud/CloudClock.h"

bool isTraceEnabled = false;

void traceLog(const char* format, ...) {
  if (!isTraceEnabled) return;
  std::fputs("CloudTrace: ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

// The clock fields are not zero-padded: 09:07:02 ends as T9:7:2.000Z. The same text has to be
// signed and sent in the header, so an operation calls this once and keeps the result.
std::string utcTimeStamp() {
  const std::time_t now = CloudClock::now();
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[64];
  std::snprintf(text, sizeof text, "%d-%02d-%02dT%d:%d:%d.000Z", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

std::string intToText(long long value) {
  return std::to_string(value);
}

void fillSignParams(const std::string& apiKey, const std::string& timeStamp,
                    const std::string& version, SigningMap& signingMap) {
  signingMap["apiKey"] = apiKey;
  signingMap["timeStamp"] = timeStamp;
  signingMap["version"] = version;
}

// Keys and values are joined with no separator: apiKey=k and version=1.0 give apiKeykversion1.0.
std::string signParams(const std::string& secretKey, const SigningMap& signingMap) {
  // std::map orders keys by byte value, which is exactly the signing order.
  std::string message;
  for (const auto& [key, value] : signingMap) {
    message += key;
    message += value;
  }
  return computeHmacSignature(secretKey, message);
}

std::string computeHmacSignature(const std::string& secretKey, const std::string& message) {
  unsigned char digest[CHMAC_SHA1::kDigestLength];
  CHMAC_SHA1().HMAC_SHA1(reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         reinterpret_cast<const unsigned char*>(secretKey.data()), secretKey.size(),
                         digest);
  // Base64 can contain +, / and =, which leave here as %2B, %2F and %3D.
  return urlencode(base64_encode(digest, sizeof digest));
}

std::string base64_encode(const unsigned char* bytes, std::size_t length) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((length + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    const unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += kAlphabet[(group >> 6) & 63];
    out += kAlphabet[group & 63];
  }
  // One or two bytes are left over. The single byte M gives TQ==, while a 20-byte digest leaves
  // two and ends in one =.
  if (i < length) {
    const bool two = i + 1 < length;
    const unsigned group = (bytes[i] << 16) | (two ? bytes[i + 1] << 8 : 0);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += two ? kAlphabet[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string char2hex(unsigned char byte) {
  static const char kDigits[] = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 15]};
}

namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

// Works byte by byte, so a two-byte UTF-8 character becomes two escapes; a space becomes %20.
template <typename Keep>
std::string percentEncode(const std::string& text, Keep keep) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (keep(byte)) {
      out += ch;
    } else {
      out += '%';
      out += char2hex(byte);
    }
  }
  return out;
}

}  // namespace

std::string urlencode(const std::string& text) {
  return percentEncode(text, isUnreserved);
}

// Keeps the separators of a whole address, where urlencode escapes them: a/b stays a/b here and
// becomes a%2Fb there.
std::string url_encode(const std::string& text) {
  return percentEncode(text, [](unsigned char c) {
    return isUnreserved(c) || c == '/' || c == ':' || c == '?' || c == '=' || c == '&';
  });
}
