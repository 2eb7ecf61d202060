#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// The fields of a multipart/form-data body (RFC 7578) by name; a file part's content is kept
// byte for byte. The first part of a name counts.
class MultipartForm {
 public:
  // Reads the body that the Content-Type header announced; nullopt when the header has no
  // boundary or the body does not follow the format.
  static std::optional<MultipartForm> parse(std::string_view contentType, std::string_view body);

  // The content of the field, or null when the form has none of that name.
  const std::string* field(const std::string& name) const;

 private:
  std::map<std::string, std::string> fields_;
};

}  // namespace standin
