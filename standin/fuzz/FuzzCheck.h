#pragma once
// What the stand-in's harnesses share: a check that stops the run with a message (libFuzzer
// then keeps the input), and the read of an answer as the cloud client reads it.

#include <cjson/cJSON.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace standin::fuzz {

inline void check(bool holds, const char* what, const std::string& detail = "") {
  if (holds) return;
  std::fprintf(stderr, "check failed: %s\n%s\n", what, detail.substr(0, 2000).c_str());
  std::abort();
}

using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// The text read with cJSON, which must take it whole.
inline Json readAsClient(const std::string& text) {
  const char* end = nullptr;
  Json json(cJSON_ParseWithLengthOpts(text.data(), text.size(), &end, 0), &cJSON_Delete);
  check(json != nullptr, "cJSON does not read the answer", text);
  return json;
}

}  // namespace standin::fuzz
