#pragma once

#include <map>
#include <string>
#include <vector>

namespace standin {

// A request address split into decoded path segments and decoded query entries. The raw
// target is read, so an encoded "/" inside a value stays inside its segment.
struct RequestTarget {
  std::vector<std::string> segments;
  std::map<std::string, std::string> query;  // the first entry of a key counts

  // Reads "/seg/seg?key=value&..." as sent (still percent-encoded); a malformed escape, text
  // that is not UTF-8 once decoded, or a path that does not start with "/" is refused with a
  // ServiceError (400).
  static RequestTarget parse(const std::string& raw);
};

}  // namespace standin
