/*
 * Creates users and checks their passwords against the users table, which holds a salt and a
 * derived hash instead of the password. create derives the hash and inserts through writes_;
 * authenticate reads the row through db_ and derives again with the stored salt. Both must use the
 * same derivation, or no login would match.
 */
#include "standin/UserStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

#include "standin/ServiceError.h"
#include "standin/Signing.h"

namespace standin {

namespace {

// Neither this count nor kHashBytes is stored with a user, so changing either makes the existing
// hashes stop matching. The salt is stored, so its length can change for new users.
constexpr int kIterations = 20000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

std::string toHex(const std::string& bytes) {
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0x0F]);
  }
  return out;
}

// Hex text of the PBKDF2-HMAC-SHA256 hash of password under salt (a hex text).
std::string hashPassword(const std::string& password, const std::string& salt) {
  std::string hash(kHashBytes, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()),
                        static_cast<int>(salt.size()), kIterations, EVP_sha256(), kHashBytes,
                        reinterpret_cast<unsigned char*>(hash.data())) != 1) {
    throw std::runtime_error("password hashing failed");
  }
  return toHex(hash);
}

// An unknown name and a wrong password both end in this error, so its content does not tell them
// apart.
ServiceError notAuthenticated() {
  return ServiceError(404, appcode::kUserNotFound, "Not Found",
                      "UserName/Password did not match. Authentication Failed.");
}

}  // namespace

UserStore::UserStore(Database& db, WallClock clock) : UserStore(db, db, std::move(clock)) {}

UserStore::UserStore(Database& reads, Database& writes, WallClock clock)
    : db_(reads), writes_(writes), clock_(std::move(clock)) {}

UserRecord UserStore::create(const std::string& userName, const std::string& email,
                             const std::string& password) {
  std::string salt = signing::randomHex(kSaltBytes);
  std::string hash = hashPassword(password, salt);
  UserRecord record{userName, email, signing::formatServiceTime(clock_())};

  // The slow hashing is already done, so it does not lengthen the transaction.
  Database::Transaction transaction(writes_);
  // Zero changed rows means the name is taken. Letting the insert decide leaves no gap between a
  // lookup and the write.
  if (writes_.run("INSERT INTO users(name, email, salt, hash, created_on) VALUES (?, ?, ?, ?, ?)"
                  " ON CONFLICT(name) DO NOTHING",
                  {userName, email, salt, hash, record.createdOn}) == 0) {
    throw ServiceError(400, appcode::kUserExists, "Bad Request",
                       "The request parameters are invalid. User already exists.");
  }
  transaction.commit();
  return record;
}

UserRecord UserStore::authenticate(const std::string& userName, const std::string& password) {
  Database::Statement find(db_, "SELECT email, salt, hash, created_on FROM users WHERE name = ?");
  find.bind(1, userName);
  if (!find.step()) throw notAuthenticated();
  // Result columns count from 0, unlike the bind index above: 1 is the salt, 2 the hash.
  std::string hash = hashPassword(password, find.text(1));
  if (!signing::constantTimeEquals(hash, find.text(2))) throw notAuthenticated();
  return {userName, find.text(0), find.text(3)};
}

}  // namespace standin
