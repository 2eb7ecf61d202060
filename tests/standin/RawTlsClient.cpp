/*
 * Holds one blocking TLS connection to a port on this machine and moves raw bytes over it. The
 * constructor connects and shakes hands, and sets ssl_ only when both worked; while it is null,
 * sending returns false and receiving gives an empty string. The two free functions then cut the
 * status and the body out of the received text.
 */
#include "RawTlsClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

RawTlsClient::RawTlsClient(int port, const std::string& caFile) {
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  context_ = context;
  SSL_CTX_load_verify_locations(context, caFile.c_str(), nullptr);
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  timeval sendLimit{5, 0};
  ::setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The socket and the context stay set on this early return, and the destructor releases them.
  if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
  SSL* ssl = SSL_new(context);
  SSL_set_fd(ssl, socket_);
  SSL_set_tlsext_host_name(ssl, "localhost");
  if (SSL_connect(ssl) != 1) {
    // ssl_ is still null here, so the destructor would not free this object.
    SSL_free(ssl);
    return;
  }
  ssl_ = ssl;
}

RawTlsClient::~RawTlsClient() {
  if (ssl_) SSL_free(static_cast<SSL*>(ssl_));
  if (socket_ >= 0) ::close(socket_);
  SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

bool RawTlsClient::send(std::string_view bytes) {
  if (!ssl_) return false;
  while (!bytes.empty()) {
    int sent = SSL_write(static_cast<SSL*>(ssl_), bytes.data(), static_cast<int>(bytes.size()));
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string RawTlsClient::receive(std::chrono::milliseconds quiet, std::size_t limit) {
  std::string received;
  if (!ssl_) return received;
  auto* ssl = static_cast<SSL*>(ssl_);
  char chunk[65536];
  while (received.size() < limit) {
    // Bytes that OpenSSL has already decrypted no longer make the socket readable, so polling now
    // would wait in vain while data is at hand.
    if (SSL_pending(ssl) == 0) {
      pollfd entry{socket_, POLLIN, 0};
      if (::poll(&entry, 1, static_cast<int>(quiet.count())) <= 0) break;
    }
    int got = SSL_read(ssl, chunk, sizeof chunk);
    if (got <= 0) break;
    received.append(chunk, static_cast<std::size_t>(got));
  }
  return received;
}

int statusOf(const std::string& answer) {
  // "HTTP/1.1 200" is 12 characters long with the status at offset 9, so anything shorter has no
  // full status.
  if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) return 0;
  return std::atoi(answer.c_str() + 9);
}

std::string bodyOf(const std::string& answer) {
  std::size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}
