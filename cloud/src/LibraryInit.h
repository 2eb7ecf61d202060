#pragma once
// One-time set-up of OpenSSL and libcurl for the cloud client.

namespace CloudNetwork {

// Initialises OpenSSL without its exit-time clean-up, then libcurl. OpenSSL must not tear
// itself down at exit while the detached worker may be in the middle of a handshake, and the
// flag only counts on OpenSSL's very first initialisation, so every first use of OpenSSL in
// the client (signing included) goes through here. Safe to call repeatedly.
void prepareLibraries();

}  // namespace CloudNetwork
