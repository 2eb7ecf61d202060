#include "frame/JsonObject.h"

#include <memory>

bool parseJsonObject(const std::string& text, Json::Value& doc) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  try {
    return reader->parse(text.data(), text.data() + text.size(), &doc, &errors) && doc.isObject();
  } catch (const Json::Exception&) {
    return false;
  }
}
