#pragma once
// The stored settings: a key-value store kept in memory and written whole to one file in the
// writable folder on flush(). Main thread only.
//
// File: <writable path>/UserDefault.xml, UTF-8 XML of the form
//   <settings version="1"><value key="language" type="int" value="1"/>...</settings>
// with types bool, int, float, double and string. flush() writes a temporary file beside it,
// syncs it to disk and renames it over the old one, so a crash leaves the old or the new store,
// never a mix. A store file that cannot be read or parsed is moved aside to
// "UserDefault.xml.corrupt-<n>" (first free n from 1) and the store starts empty. A set whose
// key or text holds a NUL byte, which the file cannot carry, is refused with a log line.

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class UserDefault {
 public:
  // One entry of the write record that tests read: each set (kind, key, value as stored text)
  // and each flush (kind Flush, key and value empty), in call order.
  struct Write {
    enum class Kind { Bool, Int, Float, Double, String, Flush };
    Kind kind;
    std::string key;
    std::string value;
    bool operator==(const Write&) const = default;
  };

  static UserDefault* getInstance();

  // A missing key gives the default. A key stored with another type is converted from its text
  // (numbers parse, "true"/"false" read as 1/0); text that does not convert gives the default.
  bool getBoolForKey(const std::string& key) { return getBoolForKey(key, false); }
  bool getBoolForKey(const std::string& key, bool defaultValue);
  int getIntegerForKey(const std::string& key) { return getIntegerForKey(key, 0); }
  int getIntegerForKey(const std::string& key, int defaultValue);
  float getFloatForKey(const std::string& key) { return getFloatForKey(key, 0.f); }
  float getFloatForKey(const std::string& key, float defaultValue);
  double getDoubleForKey(const std::string& key) { return getDoubleForKey(key, 0.0); }
  double getDoubleForKey(const std::string& key, double defaultValue);
  std::string getStringForKey(const std::string& key) { return getStringForKey(key, ""); }
  std::string getStringForKey(const std::string& key, const std::string& defaultValue);

  void setBoolForKey(const std::string& key, bool value);
  void setIntegerForKey(const std::string& key, int value);
  void setFloatForKey(const std::string& key, float value);
  void setDoubleForKey(const std::string& key, double value);
  void setStringForKey(const std::string& key, const std::string& value);

  // Writes the whole store to its file atomically; false (and a log line) when it could not,
  // in which case the previous file is untouched.
  bool flush();

  // Full path of the store file (in the writable folder of the moment the store was loaded).
  std::string getFilePath();
  // Forgets the values in memory and reads the file again, as a restart of the app would;
  // values set but not flushed are lost.
  void reload();

  const std::vector<Write>& getWriteRecord() const { return record_; }
  void clearWriteRecord() { record_.clear(); }

  // Fresh state for a test: nothing loaded, empty record; the next access loads the store of the
  // writable path current at that moment. Nothing is flushed.
  void resetAll();

 private:
  struct Value {
    Write::Kind kind;
    std::string text;
  };
  void ensureLoaded();
  void load();
  void set(const std::string& key, Write::Kind kind, std::string text);
  const Value* find(const std::string& key);

  bool loaded_ = false;
  std::string path_;
  std::unordered_map<std::string, Value> values_;
  std::vector<Write> record_;
};

}  // namespace engine
