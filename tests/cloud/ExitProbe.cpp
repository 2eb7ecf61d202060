// A program that leaves while the cloud worker is idle or in the middle of a transfer; the
// exit test checks that it ends promptly and cleanly.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "cloud/CloudSettings.h"
#include "cloud/StorageService.h"

int main(int argc, char** argv) {
  const bool busy = argc > 1 && std::strcmp(argv[1], "busy") == 0;

  // A listener that accepts and then never says a word, so a transfer hangs in its handshake.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener, 4);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

  CloudSettings settings;
  settings.host = "127.0.0.1";
  settings.port = ntohs(address.sin_port);
  settings.apiKey = "k";
  settings.secretKey = "s";
  settings.apply();
  StorageService* storage = StorageService::Initialize("k", "s");

  const auto ignore = [](void*) {};
  storage->FindDocumentByKeyValue("page", "obj", "k", "v", ignore);
  if (busy) {
    storage->FindDocumentByKeyValue("page", "obj", "k", "w", ignore);
    pollfd entry{listener, POLLIN, 0};
    if (poll(&entry, 1, 5000) != 1) return 3;
    const int connection = accept(listener, nullptr, nullptr);
    (void)connection;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } else {
    // Let the worker fail the transfer (nothing accepts) and go back to waiting.
    close(listener);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  return 0;
}
