#include "standin/RequestTarget.h"

#include <string_view>

#include "standin/ServiceError.h"
#include "standin/Signing.h"
#include "standin/TextChecks.h"

namespace standin {

namespace {

// Address parts are stored and echoed in answers, so each must be UTF-8 that readers take.
std::string decodeOrRefuse(std::string_view text) {
  auto decoded = signing::percentDecode(text);
  if (!decoded) throw ServiceError::badRequest("the address holds a malformed %-escape");
  if (!textcheck::isValidUtf8(*decoded)) {
    throw ServiceError::badRequest("the address is not valid UTF-8");
  }
  return *decoded;
}

}  // namespace

RequestTarget RequestTarget::parse(const std::string& raw) {
  RequestTarget target;
  std::string_view text(raw);
  std::size_t question = text.find('?');
  std::string_view path = text.substr(0, question);
  if (question != std::string_view::npos) {
    std::string_view query = text.substr(question + 1);
    while (!query.empty()) {
      std::size_t amp = query.find('&');
      std::string_view entry = query.substr(0, amp);
      query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
      if (entry.empty()) continue;
      std::size_t eq = entry.find('=');
      std::string key = decodeOrRefuse(entry.substr(0, eq));
      std::string value =
          eq == std::string_view::npos ? std::string() : decodeOrRefuse(entry.substr(eq + 1));
      target.query.emplace(std::move(key), std::move(value));
    }
  }
  if (path.empty() || path.front() != '/') throw ServiceError::badRequest("bad request address");
  path.remove_prefix(1);
  while (true) {
    std::size_t slash = path.find('/');
    target.segments.push_back(decodeOrRefuse(path.substr(0, slash)));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return target;
}

}  // namespace standin
