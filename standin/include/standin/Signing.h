#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// Request signing and the text encodings the service speaks: the same rules the cloud client
// signs with, rebuilt on the service side so that a request can be checked.
namespace standin::signing {

// Ordered signing parameters (byte order of the keys, as std::map<std::string> sorts them).
using Params = std::map<std::string, std::string>;

// Percent-encodes every byte except A-Z a-z 0-9 - _ . ~ (upper-case hex digits).
std::string urlencode(std::string_view text);

// Decodes %XX escapes; '+' stays '+'. Empty when an escape is malformed.
std::optional<std::string> percentDecode(std::string_view text);

// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks).
std::string base64(const unsigned char* bytes, std::size_t length);

// Raw 20-byte HMAC-SHA1 digest of message keyed with key.
std::string hmacSha1(std::string_view key, std::string_view message);

// The message that is signed: every key followed by its value, in key order.
std::string signingMessage(const Params& params);

// The signature header value: urlencode(base64(HMAC-SHA1(secretKey, message))).
std::string signature(std::string_view secretKey, const Params& params);

// A time in whole milliseconds since 1970: its 64 bits hold every year of four digits, which
// the system clock's nanoseconds do not (they end in 1677 and 2262).
using StampTime = std::chrono::sys_time<std::chrono::milliseconds>;

// Reads the client's UTC time stamp ("2026-12-27T9:5:3.000Z": hour, minute and second may
// lack leading zeros; any year from 0000 to 9999). Empty when the text is not such a time.
std::optional<StampTime> parseTimeStamp(std::string_view text);

// Writes a time in the client's time-stamp format (for signing requests in tests and tools).
std::string formatTimeStamp(std::chrono::system_clock::time_point time);

// Writes a time as the service's document time ("2026-12-27T09:05:03.120Z"), which sorts
// as text in time order.
std::string formatServiceTime(std::chrono::system_clock::time_point time);

// Compares two texts in time independent of where they differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

// Hex text of `bytes` random bytes from the system's secure generator.
std::string randomHex(std::size_t bytes);

}  // namespace standin::signing
