#pragma once
// Request signing and the encoders of the cloud client: the signing map and its HMAC-SHA1
// signature, Base64, the two percent-encodings, the UTC time stamp and integer text.

#include <cstddef>
#include <map>
#include <string>

// Ordered by byte value of the keys, which is the order the signature is built in.
using SigningMap = std::map<std::string, std::string>;

// The kit's trace switch; "CloudTrace: " lines go to stderr only while it is on.
extern bool isTraceEnabled;
void traceLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string utcTimeStamp();
std::string intToText(long long value);
void fillSignParams(const std::string& apiKey, const std::string& timeStamp,
                    const std::string& version, SigningMap& signingMap);
std::string signParams(const std::string& secretKey, const SigningMap& signingMap);
std::string computeHmacSignature(const std::string& secretKey, const std::string& message);
std::string base64_encode(const unsigned char* bytes, std::size_t length);
// Strict encoding: keeps only A-Z a-z 0-9 - _ . ~ (used for the signature and for every
// text placed into an address).
std::string urlencode(const std::string& text);
// Lenient encoding: also keeps / : ? = & (a whole address).
std::string url_encode(const std::string& text);
std::string char2hex(unsigned char byte);
