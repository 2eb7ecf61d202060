/*
 * Turns an XML property list into a tree of values by way of pugixml. Both parse functions load a
 * document, pick the first element inside its plist node and build the tree recursively, copying
 * text so that the document can be dropped afterwards. Failures give a NONE value instead of an
 * error, so lookups can be chained and the typed readers fall back to a default.
 */
#include "physics/PlistValue.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
const PlistValue kNone;
}

// Kept out of the unnamed namespace because the friend declaration in PlistValue names
// engine::PlistParser.
struct PlistParser {
  static PlistValue read(const pugi::xml_node& node, int depth) {
    PlistValue v;
    if (depth > 64) return v;  // a file nested this deep is not one of ours
    std::string name = node.name();
    if (name == "dict") {
      v.kind_ = PlistValue::Kind::DICT;
      for (pugi::xml_node key = node.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node value = key.next_sibling();
        // A key with no value after it is skipped. For duplicate keys the last value stays.
        if (!value || std::string(value.name()) == "key") continue;
        v.dict_[key.text().get()] = read(value, depth + 1);
      }
    } else if (name == "array") {
      v.kind_ = PlistValue::Kind::ARRAY;
      for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // An unknown element still takes a slot as NONE, so later elements keep their index.
        if (child.type() == pugi::node_element) v.array_.push_back(read(child, depth + 1));
      }
    } else if (name == "string") {
      v.kind_ = PlistValue::Kind::STRING;
      v.text_ = node.text().get();
    } else if (name == "real" || name == "integer") {
      v.kind_ = PlistValue::Kind::NUMBER;
      v.text_ = node.text().get();
      char* end = nullptr;
      v.number_ = std::strtod(v.text_.c_str(), &end);
      // strtod stops at the first bad character: "12px" gives 12, while "abc" leaves end at the
      // start and the value becomes NONE.
      if (end == v.text_.c_str() || !std::isfinite(v.number_)) v.kind_ = PlistValue::Kind::NONE;
    } else if (name == "true" || name == "false") {
      v.kind_ = PlistValue::Kind::BOOLEAN;
      v.boolean_ = name == "true";
    }
    return v;
  }

  static PlistValue top(const pugi::xml_document& doc) {
    pugi::xml_node plist = doc.child("plist");
    if (!plist) return {};
    for (pugi::xml_node child = plist.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_element) return read(child, 0);
    }
    return {};
  }
};

PlistValue PlistValue::parseFile(const std::string& fullPath) {
  pugi::xml_document doc;
  if (!doc.load_file(fullPath.c_str())) return {};
  return PlistParser::top(doc);
}

PlistValue PlistValue::parseText(const std::string& text) {
  pugi::xml_document doc;
  if (!doc.load_string(text.c_str())) return {};
  return PlistParser::top(doc);
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
  auto it = dict_.find(key);
  return it == dict_.end() ? kNone : it->second;
}

bool PlistValue::has(const std::string& key) const {
  return dict_.count(key) != 0;
}

double PlistValue::asNumber(double fallback) const {
  switch (kind_) {
    case Kind::NUMBER:
      return number_;
    case Kind::BOOLEAN:
      return boolean_ ? 1.0 : 0.0;
    case Kind::STRING: {
      char* end = nullptr;
      double d = std::strtod(text_.c_str(), &end);
      return end != text_.c_str() && std::isfinite(d) ? d : fallback;
    }
    default:
      return fallback;
  }
}

bool PlistValue::asBool(bool fallback) const {
  if (kind_ == Kind::BOOLEAN) return boolean_;
  if (kind_ == Kind::NUMBER) return number_ != 0.0;
  return fallback;
}

std::string PlistValue::asString() const {
  return kind_ == Kind::STRING ? text_ : std::string();
}

bool PlistValue::asPoint(Vec2* out) const {
  if (kind_ != Kind::STRING) return false;
  float x = 0.f, y = 0.f;
  char close = 0;
  // The third conversion proves the closing brace is there: "{12, -3.5}" fills all three, "{12,
  // -3.5" only two. On failure *out stays untouched.
  if (std::sscanf(text_.c_str(), " { %f , %f %c", &x, &y, &close) != 3 || close != '}')
    return false;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  *out = {x, y};
  return true;
}

}  // namespace engine
