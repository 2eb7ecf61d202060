#pragma once
// HMAC-SHA1 (RFC 2104) over OpenSSL's SHA-1 primitive; signs every cloud request.

#include <cstddef>

class CHMAC_SHA1 {
 public:
  static constexpr std::size_t kDigestLength = 20;
  // Writes the 20-byte HMAC of `message` keyed with `key` into `digest`.
  void HMAC_SHA1(const unsigned char* message, std::size_t messageLength, const unsigned char* key,
                 std::size_t keyLength, unsigned char* digest);
};
