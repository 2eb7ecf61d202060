#pragma once
// Points the cloud client at a test server and collects answers as the callbacks see them.

#include <functional>
#include <string>
#include <vector>

#include "FrameHook.h"

namespace cloudtest {

// Made-up installation keys for servers that do not check them.
extern const char* const kApiKey;
extern const char* const kSecretKey;

// Applies host 127.0.0.1, the port and CA file, and hands the keys to all three services.
void useServer(int port, const std::string& caFile, const std::string& apiKey = kApiKey,
               const std::string& secretKey = kSecretKey);

// Copies of the answers a callback received, with the frame each one arrived in.
template <typename Answer>
struct Captured {
  std::vector<Answer> answers;
  std::vector<long> frameNumbers;

  std::function<void(void*)> callback() {
    return [this](void* answer) {
      answers.push_back(*static_cast<Answer*>(answer));
      frameNumbers.push_back(frames().frame());
    };
  }
  bool wait(std::size_t count = 1) {
    return pumpUntil([&] { return answers.size() >= count; });
  }
  const Answer& last() const { return answers.back(); }
};

}  // namespace cloudtest
