/*
 * Computes HMAC-SHA1 from two SHA-1 passes. The key is fitted into a 64-byte block, which is XORed
 * with two constants to give an inner and an outer pad. The inner pad is hashed with the message,
 * then the outer pad with that result, and the caller's digest buffer receives the final 20 bytes.
 */
#include "cloud/CHMAC_SHA1.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>

#include "LibraryInit.h"

namespace {

constexpr std::size_t kBlockSize = 64;

// SHA-1 of the concatenation of two byte ranges (the second may be empty).
void sha1(const unsigned char* first, std::size_t firstLength, const unsigned char* second,
          std::size_t secondLength, unsigned char* digest) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  unsigned int length = 0;
  EVP_DigestInit_ex(context, EVP_sha1(), nullptr);
  EVP_DigestUpdate(context, first, firstLength);
  if (secondLength > 0) EVP_DigestUpdate(context, second, secondLength);
  EVP_DigestFinal_ex(context, digest, &length);
  EVP_MD_CTX_free(context);
}

}  // namespace

void CHMAC_SHA1::HMAC_SHA1(const unsigned char* message, std::size_t messageLength,
                           const unsigned char* key, std::size_t keyLength, unsigned char* digest) {
  CloudNetwork::prepareLibraries();
  std::array<unsigned char, kBlockSize> block{};
  // A 65-byte key is replaced by its 20-byte hash followed by 44 zero bytes, while a 64-byte key
  // is copied whole; the zeroed block pads shorter keys.
  if (keyLength > kBlockSize) {
    sha1(key, keyLength, nullptr, 0, block.data());
  } else if (keyLength > 0) {
    std::memcpy(block.data(), key, keyLength);
  }

  std::array<unsigned char, kBlockSize> inner{};
  std::array<unsigned char, kBlockSize> outer{};
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    inner[i] = block[i] ^ 0x36;
    outer[i] = block[i] ^ 0x5c;
  }

  std::array<unsigned char, kDigestLength> innerDigest{};
  sha1(inner.data(), inner.size(), message, messageLength, innerDigest.data());
  sha1(outer.data(), outer.size(), innerDigest.data(), innerDigest.size(), digest);
}
