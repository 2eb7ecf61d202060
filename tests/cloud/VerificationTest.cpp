// A libcurl that refuses to switch on TLS verification must not lead to an unverified
// transfer. This program puts its own curl_easy_setopt in front of libcurl's, so that a test
// can make the verification options fail while everything else goes through.

#include <curl/curl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <memory>

#include "cloud/CloudStorageResponse.h"
#include "cloud/StorageService.h"
#include "support/CloudTestClient.h"
#include "support/RawTlsServer.h"

namespace {
std::atomic<int> refusedOption{0};  // 0: refuse nothing
}  // namespace

extern "C" CURLcode(curl_easy_setopt)(CURL* handle, CURLoption option, ...) {
  using Setopt = CURLcode (*)(CURL*, CURLoption, ...);
  static const auto real = reinterpret_cast<Setopt>(dlsym(RTLD_NEXT, "curl_easy_setopt"));
  if (option == refusedOption.load()) return CURLE_NOT_BUILT_IN;
  va_list args;
  va_start(args, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = real(handle, option, va_arg(args, long));
  } else if (option < CURLOPTTYPE_OFF_T) {
    result = real(handle, option, va_arg(args, void*));
  } else {
    result = real(handle, option, va_arg(args, curl_off_t));
  }
  va_end(args);
  return result;
}

namespace {

using namespace cloudtest;

TEST(Verification, RefusedVerificationOptionFailsTheTransfer) {
  TestPki pki;
  RawTlsServer server(
      pki, [](const RecordedRequest&) { return httpAnswer(200, "{\"cloud\":{\"response\":{}}}"); });
  useServer(server.port(), pki.caFile());

  for (const CURLoption option : {CURLOPT_SSL_VERIFYPEER, CURLOPT_SSL_VERIFYHOST}) {
    refusedOption = option;
    Captured<CloudStorageResponse> got;
    StorageService::getInstance()->FindDocumentByKeyValue("page", "obj", "k", "v", got.callback());
    ASSERT_TRUE(got.wait());
    EXPECT_FALSE(got.last().isSuccess) << option;
    EXPECT_EQ(got.last().getCode(), -1) << option;
    EXPECT_FALSE(got.last().errorDetails.empty()) << option;
  }
  EXPECT_EQ(server.requestCount(), 0u);

  // With every option accepted the same request goes through.
  refusedOption = 0;
  Captured<CloudStorageResponse> got;
  StorageService::getInstance()->FindDocumentByKeyValue("page", "obj", "k", "v", got.callback());
  ASSERT_TRUE(got.wait());
  EXPECT_TRUE(got.last().isSuccess);
  EXPECT_EQ(server.requestCount(), 1u);
}

}  // namespace
