#pragma once
// One JSON document the caller fills member by member before a save; members keep call order
// and a repeated key appends a second member.

#include <cstdint>
#include <string>

struct cJSON;

class CloudObject {
 public:
  CloudObject();
  ~CloudObject();
  CloudObject(const CloudObject&) = delete;
  CloudObject& operator=(const CloudObject&) = delete;

  void setObject(const char* key, int value);
  // Exact 64-bit integer member (for example a yyMMddHHmm date, which does not fit an int).
  void setObject(const char* key, std::int64_t value);
  void setObject(const char* key, const char* value);
  void setObject(const char* key, const std::string& value) { setObject(key, value.c_str()); }

  // The object as compact JSON text.
  std::string toString() const;

 private:
  cJSON* json;
};
