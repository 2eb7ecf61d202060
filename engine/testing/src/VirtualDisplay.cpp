#include "engine/testing/VirtualDisplay.h"

#include <unistd.h>

#include <cctype>

#include "engine/testing/ChildProcess.h"

namespace engine::testing {

namespace {
constexpr const char* kXvfb = "/usr/bin/Xvfb";
// How long the server may take to come up.
constexpr int kStartMilliseconds = 10000;
}  // namespace

VirtualDisplay::VirtualDisplay() {
  if (access(kXvfb, X_OK) != 0) return;
  // With -displayfd, Xvfb takes the first free display and writes its number to that descriptor
  // (here its standard output) once it accepts clients. Its notes about the numbers it found
  // taken are dropped.
  auto server = std::make_unique<ChildProcess>(
      std::vector<std::string>{kXvfb, "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten",
                               "tcp"},
      std::vector<std::pair<std::string, std::string>>{}, true);
  std::string number = server->started() ? server->readLine(kStartMilliseconds) : "";
  while (!number.empty() && std::isspace(static_cast<unsigned char>(number.back()))) {
    number.pop_back();
  }
  if (number.empty()) return;  // the server goes with `server`
  server_ = std::move(server);
  name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  stop();
}

void VirtualDisplay::stop() {
  if (server_) server_->terminate();
  server_.reset();
}

}  // namespace engine::testing
