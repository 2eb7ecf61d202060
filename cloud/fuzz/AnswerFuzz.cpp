// libFuzzer entry for the answer parsers: the first byte picks the answer class and the
// status, the rest is the body as it would arrive from the service.

#include <cstddef>
#include <cstdint>
#include <string>

#include "cloud/CloudHttpRequest.h"
#include "cloud/CloudHttpResponse.h"
#include "cloud/CloudStorageResponse.h"
#include "cloud/CloudUploadResponse.h"
#include "cloud/CloudUserResponse.h"

namespace {

template <typename Answer>
void complete(long status, const uint8_t* body, size_t size) {
  CloudNetwork::CloudHttpRequest request;
  CloudNetwork::CloudHttpResponse response(&request);
  response.setResponseCode(status);
  response.setSucceed(status == 200);
  response.setErrorBuffer("transfer error");
  response.getResponseData()->assign(body, body + size);
  std::size_t seen = 0;
  Answer answer([&seen](void* p) {
    // Touch what callers read so the parsed texts are fully materialised.
    const auto* a = static_cast<Answer*>(p);
    seen += a->errorDetails.size() + a->errorMessage.size();
  });
  answer.onComplete(nullptr, &response);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  const long statuses[] = {200, 404, -1, 500};
  const long status = statuses[(selector >> 2) & 3];
  switch (selector & 3) {
    case 0:
    case 3:
      complete<CloudStorageResponse>(status, data + 1, size - 1);
      break;
    case 1:
      complete<CloudUploadResponse>(status, data + 1, size - 1);
      break;
    case 2:
      complete<CloudUserResponse>(status, data + 1, size - 1);
      break;
  }
  return 0;
}
