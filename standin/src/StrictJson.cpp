#include "StrictJson.h"

#include <json/reader.h>

#include <memory>

#include "standin/ServiceError.h"

namespace standin {

Json::Value readStrictJson(std::string_view text, const std::string& what) {
  static const Json::CharReaderBuilder builder = [] {
    Json::CharReaderBuilder strict;
    Json::CharReaderBuilder::strictMode(&strict.settings_);
    strict.settings_["stackLimit"] = 64;
    return strict;
  }();
  // No JSON text holds a raw NUL, but the reader takes one for the end of its input and would
  // leave what follows unread.
  const bool hasNul = text.find('\0') != std::string_view::npos;
  Json::Value root;
  bool parsed = false;
  if (!hasNul) {
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
      parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const Json::Exception&) {
      // Nesting past the stack limit is thrown rather than reported; it is malformed all the
      // same.
    }
  }
  if (!parsed) throw ServiceError::badRequest(what + " is not valid JSON");
  return root;
}

}  // namespace standin
