#include "LibraryInit.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

namespace CloudNetwork {

void prepareLibraries() {
  static const bool prepared = [] {
    OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr);
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  }();
  (void)prepared;
}

namespace {
// Runs before main, ahead of anything in the program that might touch OpenSSL first.
const bool kPreparedAtLoad = (prepareLibraries(), true);
}  // namespace

}  // namespace CloudNetwork
