#pragma once
// A parsed XML property list (dict, array, string, real, integer, true/false), for the engine's
// own plist formats: shape files and particle files.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class PlistValue {
 public:
  enum class Kind { NONE, DICT, ARRAY, STRING, NUMBER, BOOLEAN };

  // Parses the file's top-level value; NONE when it cannot be read or is not a plist.
  static PlistValue parseFile(const std::string& fullPath);
  static PlistValue parseText(const std::string& text);

  Kind kind() const { return kind_; }
  bool isDict() const { return kind_ == Kind::DICT; }
  bool isArray() const { return kind_ == Kind::ARRAY; }

  // Members of a dict (a missing key gives a NONE value).
  const PlistValue& operator[](const std::string& key) const;
  bool has(const std::string& key) const;
  const std::map<std::string, PlistValue>& members() const { return dict_; }
  // Elements of an array.
  const std::vector<PlistValue>& elements() const { return array_; }

  // Numbers, booleans and numeric strings read as numbers; anything else gives `fallback`.
  double asNumber(double fallback = 0.0) const;
  bool asBool(bool fallback = false) const;
  std::string asString() const;
  // A point written "{x,y}"; false when the text is not one.
  bool asPoint(Vec2* out) const;

 private:
  Kind kind_ = Kind::NONE;
  std::map<std::string, PlistValue> dict_;
  std::vector<PlistValue> array_;
  std::string text_;
  double number_ = 0.0;
  bool boolean_ = false;

  friend struct PlistParser;
};

}  // namespace engine
