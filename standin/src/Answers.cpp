/*
 * Builds the JSON texts of the service's answers by joining strings: a fault object for errors,
 * and for successes one shared envelope that wraps a payload under a named member. Plain texts go
 * through the quoting function, while documents and finished payloads are inserted as they are, so
 * callers must hand those over as valid JSON.
 */
#include "standin/Answers.h"

#include <cstdio>

namespace standin::answers {

// Bytes are read as unsigned so that those from 0x80 up are not taken for negative numbers below
// 0x20; they pass through unchanged, so the result is valid JSON only for valid UTF-8. A control
// byte becomes a six-character escape, which with its final zero fits the buffer of 8.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out += '"';
  return out;
}

namespace {

std::string envelope(const std::string& member, const std::string& value) {
  return "{\"cloud\":{\"response\":{\"success\":true," + quoted(member) + ":" + value + "}}}";
}

}  // namespace

std::string fault(const ServiceError& error) {
  return "{\"cloudFault\":{\"httpErrorCode\":" + std::to_string(error.httpStatus()) +
         ",\"appErrorCode\":" + std::to_string(error.appErrorCode()) +
         ",\"message\":" + quoted(error.message()) + ",\"details\":" + quoted(error.details()) +
         "}}";
}

// recordCount is a number of its own, not the size of the list: a search may match 5000 documents
// and list 1000.
std::string storage(const std::string& dbName, const std::string& collectionName,
                    std::int64_t recordCount, const std::vector<std::string>& documents) {
  std::string list = "[";
  for (std::size_t i = 0; i < documents.size(); ++i) {
    if (i > 0) list += ',';
    list += documents[i];
  }
  list += ']';
  return envelope("storage", "{\"dbName\":" + quoted(dbName) + ",\"collectionName\":" +
                                 quoted(collectionName) + ",\"jsonDoc\":" + list +
                                 ",\"recordCount\":" + std::to_string(recordCount) + "}");
}

std::string user(const std::string& userName, const std::string& email,
                 const std::string& createdOn) {
  return envelope("users",
                  "{\"user\":{\"userName\":" + quoted(userName) + ",\"email\":" + quoted(email) +
                      ",\"createdOn\":" + quoted(createdOn) + ",\"accountLocked\":false}}");
}

std::string file(const std::string& name, const std::string& type, const std::string& url,
                 const std::string& description, const std::string& createdOn) {
  return envelope("upload", "{\"files\":{\"file\":{\"name\":" + quoted(name) +
                                ",\"type\":" + quoted(type) + ",\"url\":" + quoted(url) +
                                ",\"tinyUrl\":" + quoted(url) +
                                ",\"description\":" + quoted(description) +
                                ",\"createdOn\":" + quoted(createdOn) + "}}}");
}

}  // namespace standin::answers
