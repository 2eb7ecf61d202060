#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// The HTTPS layer under the stand-in, on libmicrohttpd: an epoll thread pool with bounded
// connections, header memory and bodies, that hands each whole request to one handler. The
// handler runs on a pool of workers of its own, which take the requests in the order they
// became complete, whatever connection and I/O thread they came on: so every client gets its
// share, and a slow answer holds up no other connection of its I/O thread.
class HttpServer {
 public:
  // What one peer, or all of them, may hold of the server at once.
  struct Limits {
    unsigned threads = 4;                  // epoll threads of the pool (TLS and HTTP)
    unsigned workers = 4;                  // threads that run the handler
    unsigned connections = 1024;           // open connections in all
    unsigned connectionsPerAddress = 512;  // every peer of a loopback server shares one address
    unsigned idleSeconds = 15;  // a connection that sends nothing for this long is closed
    std::size_t connectionMemory = 64 * 1024;  // request line, headers and read buffer
    std::size_t maxBodyBytes = 10 * 1024 * 1024;
  };

  struct Request {
    std::string method;
    std::string target;  // as sent: path and query still percent-encoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (any case), or empty.
    std::string header(const std::string& name) const;
  };

  // A body in memory, or an open file whose bytes are streamed (the server closes it).
  struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    int fileDescriptor = -1;
    std::uint64_t fileSize = 0;
  };

  using Handler = std::function<Response(const Request&)>;
  // The answer of a refusal the server makes itself (413 for a body over the limit, 500 for a
  // handler that threw).
  using Refusal = std::function<Response(int status)>;

  HttpServer(std::string certificatePem, std::string keyPem, Limits limits, Handler handler,
             Refusal refusal);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds host:port (0 picks a free port) and starts serving; returns the bound port. Throws
  // when the port cannot be bound or the server cannot start.
  int bind(const std::string& host, int port);
  // Blocks until stop(), then answers the requests it took, stops serving and waits for the
  // pool's threads.
  void run();
  // Ends run(); safe from any thread, also before run().
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace standin
