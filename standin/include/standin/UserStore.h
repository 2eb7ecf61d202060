#pragma once

#include <string>

#include "standin/Database.h"
#include "standin/WallClock.h"

namespace standin {

// A user account as answered (never with its password).
struct UserRecord {
  std::string userName;
  std::string email;
  std::string createdOn;
};

// User accounts. Passwords are kept only as salted PBKDF2 hashes, since the app's password
// is the device id, which also appears in its file names.
class UserStore {
 public:
  UserStore(Database& db, WallClock clock);
  // Reads on `reads`, writes on `writes` (see DocumentStore).
  UserStore(Database& reads, Database& writes, WallClock clock);

  // Registers a user; a taken name is refused with 400 and code 2001.
  UserRecord create(const std::string& userName, const std::string& email,
                    const std::string& password);

  // Checks a password; an unknown user or a wrong password is refused with 404 and code 2002
  // (one answer for both, so the service does not tell which names exist).
  UserRecord authenticate(const std::string& userName, const std::string& password);

 private:
  Database& db_;
  Database& writes_;
  WallClock clock_;
};

}  // namespace standin
