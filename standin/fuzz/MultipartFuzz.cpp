// libFuzzer entry for the multipart form reader: the first line is the Content-Type header,
// the rest the body. The fields of an accepted form are pieces of the body, byte for byte, and
// written again as a form of their own they read back the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "standin/MultipartForm.h"

using standin::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  if (newline == std::string::npos) return 0;
  const std::string type = input.substr(0, newline);
  const std::string body = input.substr(newline + 1);
  const auto form = standin::MultipartForm::parse(type, body);
  if (!form) return 0;
  // The names the upload reads, and the one the client adds.
  const std::vector<std::string> names = {"name", "type", "description", "uploadFile", "filename"};
  std::vector<std::pair<std::string, std::string>> fields;
  for (const auto& name : names) {
    if (const std::string* value = form->field(name)) {
      check(body.find(*value) != std::string::npos, "a field is not a piece of the body", input);
      fields.emplace_back(name, *value);
    }
  }
  std::string boundary = "b0undary";
  for (bool clash = true; clash;) {
    clash = false;
    for (const auto& [name, value] : fields)
      clash = clash || value.find(boundary) != std::string::npos;
    if (clash) boundary += "x";
  }
  std::string again;
  for (const auto& [name, value] : fields) {
    again += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
             value + "\r\n";
  }
  again += "--" + boundary + "--\r\n";
  const auto reread =
      standin::MultipartForm::parse("multipart/form-data; boundary=" + boundary, again);
  check(reread.has_value(), "the fields written again do not read as a form", input);
  for (const auto& [name, value] : fields) {
    const std::string* field = reread->field(name);
    check(field && *field == value, "a field does not read back", input);
  }
  return 0;
}
