/*
 * Runs a loopback TLS server that records each HTTP request it reads and replies with what the
 * handler returns. The constructor sets up the certificate and the listening socket, then starts
 * one thread that serves connections one at a time, so a held connection keeps later ones waiting.
 * The recorded list is shared with the test's thread under a mutex, and a stop flag tells the
 * server thread to finish.
 */
#include "RawTlsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>
#include <cstring>
#include <stdexcept>

namespace cloudtest {

const char* const kHold = "\x01hold";

std::string RecordedRequest::header(const std::string& name) const {
  for (const std::string& line : headers) {
    const auto colon = line.find(':');
    // Comparing the colon's position with the name's length rules out partial names and lines
    // without a colon. "content-length: 12" has its colon at 14, the length of "Content-Length",
    // and yields "12".
    if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), colon) == 0) {
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      return value;
    }
  }
  return {};
}

// extraHeaders must be empty or end each line with CRLF, since the blank line that closes the head
// follows it directly.
std::string httpAnswer(int status, const std::string& body, const std::string& extraHeaders) {
  return "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Type: application/json\r\n" +
         "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
         extraHeaders + "\r\n" + body;
}

RawTlsServer::RawTlsServer(const TestPki& pki, RawHandler handler) : handler(std::move(handler)) {
  // A client that gives up on a long answer closes while it is written; that must end the
  // write, not the test process.
  ::signal(SIGPIPE, SIG_IGN);
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (SSL_CTX_use_certificate_file(ctx, pki.certFile().c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, pki.keyFile().c_str(), SSL_FILETYPE_PEM) != 1) {
    throw std::runtime_error("server certificate");
  }
  context = ctx;

  listener = socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 16) != 0) {
    throw std::runtime_error("listen");
  }
  // The port was left at 0, so the system picked a free one; it is read back here.
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  listenPort = ntohs(address.sin_port);
  // Started last because run() uses the context and listener set above.
  thread = std::thread([this] { run(); });
}

RawTlsServer::~RawTlsServer() {
  stopping = true;
  // Joined before the listener and context are released, because the thread uses both.
  thread.join();
  close(listener);
  SSL_CTX_free(static_cast<SSL_CTX*>(context));
}

std::vector<RecordedRequest> RawTlsServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex);
  return recorded;
}

std::size_t RawTlsServer::requestCount() const {
  std::lock_guard<std::mutex> lock(mutex);
  return recorded.size();
}

namespace {

bool waitReadable(int socket, const std::atomic<bool>& stopping) {
  while (!stopping) {
    pollfd entry{socket, POLLIN, 0};
    // The 50 ms limit lets the loop notice the stop flag while no data arrives.
    const int ready = poll(&entry, 1, 50);
    if (ready > 0) return true;
    if (ready < 0) return false;
  }
  return false;
}

}  // namespace

void RawTlsServer::run() {
  while (waitReadable(listener, stopping)) {
    const int client = accept(listener, nullptr, nullptr);
    if (client < 0) continue;
    serve(client);
    close(client);
  }
}

void RawTlsServer::serve(int socket) {
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context));
  SSL_set_fd(ssl, socket);
  // A client that rejects our certificate aborts the handshake; that ends this connection.
  if (!waitReadable(socket, stopping) || SSL_accept(ssl) != 1) {
    SSL_free(ssl);
    return;
  }

  auto readMore = [&](std::string& buffer) {
    // Bytes OpenSSL has already decrypted no longer make the socket readable, so polling for them
    // could stall.
    if (SSL_pending(ssl) == 0 && !waitReadable(socket, stopping)) return false;
    char chunk[16384];
    const int got = SSL_read(ssl, chunk, sizeof chunk);
    if (got <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(got));
    return true;
  };

  std::string data;
  std::size_t headEnd;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (!readMore(data)) {
      SSL_free(ssl);
      return;
    }
  }

  RecordedRequest request;
  request.head = data.substr(0, headEnd);
  std::size_t lineStart = 0;
  bool first = true;
  // The last line has no CRLF, so lineEnd becomes the head's size and the next lineStart, two past
  // it, ends the loop.
  while (lineStart <= request.head.size()) {
    std::size_t lineEnd = request.head.find("\r\n", lineStart);
    if (lineEnd == std::string::npos) lineEnd = request.head.size();
    const std::string line = request.head.substr(lineStart, lineEnd - lineStart);
    if (first) {
      const auto space = line.find(' ');
      const auto secondSpace = line.find(' ', space + 1);
      request.method = line.substr(0, space);
      request.target = line.substr(space + 1, secondSpace - space - 1);
      first = false;
    } else {
      request.headers.push_back(line);
    }
    lineStart = lineEnd + 2;
  }

  const std::string lengthText = request.header("Content-Length");
  const std::size_t length = lengthText.empty() ? 0 : std::stoul(lengthText);
  std::string rest = data.substr(headEnd + 4);
  // A client that sent this header may hold back the body until it gets the interim reply.
  if (rest.size() < length && strcasecmp(request.header("Expect").c_str(), "100-continue") == 0) {
    const char* goOn = "HTTP/1.1 100 Continue\r\n\r\n";
    SSL_write(ssl, goOn, static_cast<int>(std::strlen(goOn)));
  }
  while (rest.size() < length && readMore(rest)) {
  }
  request.body = rest.substr(0, length);

  {
    // Recorded before the answer goes out, so a client that has its answer is already counted. The
    // lock is released before the handler runs.
    std::lock_guard<std::mutex> lock(mutex);
    recorded.push_back(request);
  }
  const std::string answer = handler(request);
  if (answer == kHold) {
    std::string ignored;
    // Nothing is sent; input is discarded until the client closes or the server stops.
    while (readMore(ignored)) {
    }
  } else {
    SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
}

}  // namespace cloudtest
