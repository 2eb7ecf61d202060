#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A test client of the stand-in: builds and signs requests the way the cloud client does
// (signed values raw, each path value and query value percent-encoded once) and sends them
// over verified TLS with libcurl.
class SignedClient {
 public:
  struct Answer {
    long status = -1;  // -1: the transfer failed
    std::string body;
    std::string error;
  };
  struct FormPart {
    std::string name;
    std::string content;
    bool isFile = false;
  };

  // Reads host, port, keys and the CA path from the stand-in's cloud.json.
  explicit SignedClient(const std::string& settingsFile);

  // Sends method to /cloud/1.0/ + path segments (each encoded once) + "?" + query. signed
  // holds the operation's own signed entries; the base entries are added here.
  Answer send(const std::string& method, const std::vector<std::string>& segments,
              const std::map<std::string, std::string>& signedParams,
              const std::map<std::string, std::string>& query = {}, const std::string& body = "",
              const std::vector<FormPart>& form = {});

  // The signed upload of one picture, with the form fields the cloud client sends.
  Answer upload(const std::string& name, const std::string& bytes);

  // The signed search of one collection of database "page" by a jsonQuery.
  Answer findByQuery(const std::string& collection, const std::string& jsonQuery);

  // A plain GET of an absolute https address (no signature), as the gallery downloads.
  Answer get(const std::string& url);

  // Knobs for the rejection cases.
  std::string apiKey;
  std::string secretKey;
  std::chrono::system_clock::duration clockOffset{};
  std::string timeStamp;  // signed and sent instead of the clock's stamp when not empty
  bool tamperSignature = false;
  std::map<std::string, std::string> extraSigned;  // signed but not sent
  // Keeps one connection open from send to send instead of a new one each time.
  bool keepAlive = false;

  std::string baseUrl() const;

 private:
  std::string host_;
  int port_ = 0;
  std::string caFile_;
  std::shared_ptr<void> handle_;  // the kept CURL handle
};
