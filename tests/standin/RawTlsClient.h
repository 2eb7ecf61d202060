#pragma once

#include <chrono>
#include <string>
#include <string_view>

// One TLS connection to the stand-in that sends whatever bytes a test scripts (a flood of
// header lines, a body in chunks, a byte at a time) and reads what comes back.
class RawTlsClient {
 public:
  // Connects to 127.0.0.1:port and completes the handshake, trusting caFile.
  RawTlsClient(int port, const std::string& caFile);
  ~RawTlsClient();
  RawTlsClient(const RawTlsClient&) = delete;
  RawTlsClient& operator=(const RawTlsClient&) = delete;

  bool connected() const { return ssl_ != nullptr; }
  // False once the peer has closed or a write blocked for longer than the send time-out.
  bool send(std::string_view bytes);
  // Reads until the peer closes, `limit` bytes have come, or nothing arrives for `quiet`.
  std::string receive(std::chrono::milliseconds quiet, std::size_t limit = 64 * 1024 * 1024);

 private:
  int socket_ = -1;
  void* context_ = nullptr;  // SSL_CTX
  void* ssl_ = nullptr;      // SSL
};

// The status of an HTTP answer's first line, or 0 when there is none.
int statusOf(const std::string& answer);
// What follows the answer's header block.
std::string bodyOf(const std::string& answer);
