#pragma once
// A one-connection-at-a-time HTTPS server on 127.0.0.1 that records every request byte for
// byte and answers with whatever raw bytes the test scripts, including broken answers.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestPki.h"

namespace cloudtest {

struct RecordedRequest {
  std::string head;  // request line and header lines, up to the blank line
  std::string method;
  std::string target;                // as sent, still percent-encoded
  std::vector<std::string> headers;  // header lines in order, without CRLF
  std::string body;

  // The value of the first header with that name (case-insensitive), or empty.
  std::string header(const std::string& name) const;
};

// Raw answer bytes for one request; kHold keeps the connection open without answering.
using RawHandler = std::function<std::string(const RecordedRequest&)>;
extern const char* const kHold;

// "HTTP/1.1 <status>" with Content-Length, Connection: close, any extra lines and the body.
std::string httpAnswer(int status, const std::string& body, const std::string& extraHeaders = "");

class RawTlsServer {
 public:
  RawTlsServer(const TestPki& pki, RawHandler handler);
  ~RawTlsServer();
  RawTlsServer(const RawTlsServer&) = delete;
  RawTlsServer& operator=(const RawTlsServer&) = delete;

  int port() const { return listenPort; }
  std::vector<RecordedRequest> requests() const;
  std::size_t requestCount() const;

 private:
  void run();
  void serve(int socket);

  RawHandler handler;
  int listener = -1;
  int listenPort = 0;
  void* context = nullptr;  // SSL_CTX
  std::atomic<bool> stopping{false};
  mutable std::mutex mutex;
  std::vector<RecordedRequest> recorded;
  std::thread thread;
};

}  // namespace cloudtest
