/*
 * Keeps the program's settings as typed text in memory and stores them in one XML file. The first
 * access loads the file; after that getters and setters work on values_ alone, and changes reach
 * the disk only through flush. Each value is kept as text with a kind, and the getters parse the
 * text, so a value stored as one type can be read as another. record_ logs accepted writes and
 * flush calls in order, and resetAll clears it. An unreadable file is moved aside and the store
 * starts empty.
 */
#include "engine/platform/UserDefault.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* kFileName = "UserDefault.xml";

using Kind = UserDefault::Write::Kind;

// These names are written to the settings file and matched by kindFromName, so renaming one makes
// load reject files that already contain it.
const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Bool:
      return "bool";
    case Kind::Int:
      return "int";
    case Kind::Float:
      return "float";
    case Kind::Double:
      return "double";
    case Kind::String:
      return "string";
    case Kind::Flush:
      return "flush";
  }
  return "";
}

// Flush is left out because it only marks a call in record_; an entry of that type in the file
// counts as malformed.
bool kindFromName(const std::string& name, Kind* kind) {
  for (Kind k : {Kind::Bool, Kind::Int, Kind::Float, Kind::Double, Kind::String}) {
    if (name == kindName(k)) {
      *kind = k;
      return true;
    }
  }
  return false;
}

// Callers choose enough digits for the text to read back as the same number: 9 for float, 17 for
// double. The float 0.1 becomes 0.100000001.
std::string formatDouble(double value, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, value);
  return buf;
}

// Whole-text number parsing: "12abc" is not a number.
bool parseDouble(const std::string& text, double* out) {
  if (text == "true") {
    *out = 1;
    return true;
  }
  if (text == "false") {
    *out = 0;
    return true;
  }
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0') return false;
  // Out of range: too large is refused, but a value below the normal range (as the store writes
  // a subnormal double) reads as the nearest double.
  if (errno == ERANGE && std::isinf(v)) return false;
  *out = v;
  return true;
}

// Integers are tried first, so whole numbers never pass through a double. "3.9" stops strtoll at
// the point, goes on to parseDouble and gives 3; "-2.7" gives -2.
bool parseInt(const std::string& text, int* out) {
  if (text == "true" || text == "false") {
    *out = text == "true" ? 1 : 0;
    return true;
  }
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (end != text.c_str() && *end == '\0' && errno != ERANGE) {
    // A whole number that does not fit an int is refused, not clamped: 3000000000 makes the getter
    // return its default.
    if (v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int>(v);
    return true;
  }
  // A number stored as float or double still reads as an int (truncated).
  double d = 0;
  // The range must be checked before the cast, because converting a double that does not fit an
  // int is undefined.
  if (!parseDouble(text, &d) || !std::isfinite(d) || d < INT32_MIN || d > INT32_MAX) return false;
  *out = static_cast<int>(d);
  return true;
}

// write may take only part of the data or be interrupted by a signal, so the loop goes on from the
// bytes already accepted.
bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
  static UserDefault instance;
  return &instance;
}

void UserDefault::ensureLoaded() {
  if (!loaded_) load();
}

std::string UserDefault::getFilePath() {
  ensureLoaded();
  return path_;
}

// Changes not yet flushed are lost, because load clears the values before reading. record_ is
// kept.
void UserDefault::reload() {
  loaded_ = false;
  load();
}

// Forgets everything in memory and leaves the file alone; the next access works out the path and
// loads again.
void UserDefault::resetAll() {
  loaded_ = false;
  path_.clear();
  values_.clear();
  record_.clear();
}

void UserDefault::load() {
  values_.clear();
  path_ = FileUtils::getInstance()->getWritablePath() + kFileName;
  // Set before reading, so a missing or broken file is not tried again at each access.
  loaded_ = true;

  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link counts as present and goes through
  // the failure path below.
  if (!fs::exists(fs::symlink_status(path_, ec))) return;  // first run: nothing stored yet

  std::string problem;
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_file(path_.c_str());
  // Entries are collected apart and moved into values_ only if the whole file is good; one
  // malformed entry leaves the store empty rather than half filled.
  std::unordered_map<std::string, Value> loadedValues;
  if (!parsed) {
    problem = parsed.description();
  } else {
    pugi::xml_node root = doc.child("settings");
    // pugixml skips the declaration and comments by default, so settings must be the first node it
    // kept.
    if (!root || doc.first_child() != root) {
      problem = "no settings element";
    } else {
      for (pugi::xml_node node : root.children()) {
        if (node.type() != pugi::node_element) continue;
        pugi::xml_attribute key = node.attribute("key");
        pugi::xml_attribute type = node.attribute("type");
        pugi::xml_attribute value = node.attribute("value");
        Kind kind;
        if (std::strcmp(node.name(), "value") != 0 || !key || !type || !value ||
            !kindFromName(type.value(), &kind)) {
          problem = "malformed entry";
          break;
        }
        loadedValues[key.value()] = Value{kind, value.value()};
      }
    }
  }
  if (problem.empty()) {
    values_ = std::move(loadedValues);
    return;
  }

  // Keep the unreadable file for a later look instead of overwriting it at the next flush.
  std::string kept;
  // Takes the first free number, so files kept earlier are not replaced: with .corrupt-1 present
  // the next is .corrupt-2.
  for (int n = 1; n < 10000; ++n) {
    std::string candidate = path_ + ".corrupt-" + std::to_string(n);
    if (!fs::exists(fs::symlink_status(candidate, ec))) {
      kept = candidate;
      break;
    }
  }
  bool moved = false;
  if (!kept.empty()) {
    fs::rename(path_, kept, ec);
    moved = !ec;
  }
  if (moved) {
    log("UserDefault: the stored settings %s could not be read (%s); kept as %s, starting empty",
        path_.c_str(), problem.c_str(), kept.c_str());
  } else {
    log("UserDefault: the stored settings %s could not be read (%s) nor moved aside; starting "
        "empty",
        path_.c_str(), problem.c_str());
  }
}

// The pointer leads into values_, so it must not be kept across a reload or resetAll.
const UserDefault::Value* UserDefault::find(const std::string& key) {
  ensureLoaded();
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// Any number other than zero is true, so an int stored as 7 reads as true. Text that is no number
// gives the default, as a missing key does.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
  const Value* v = find(key);
  if (v == nullptr) return defaultValue;
  double d = 0;
  if (!parseDouble(v->text, &d)) return defaultValue;
  return d != 0;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
  const Value* v = find(key);
  int out = 0;
  return (v != nullptr && parseInt(v->text, &out)) ? out : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
  const Value* v = find(key);
  double d = 0;
  return (v != nullptr && parseDouble(v->text, &d)) ? static_cast<float>(d) : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
  const Value* v = find(key);
  double d = 0;
  return (v != nullptr && parseDouble(v->text, &d)) ? d : defaultValue;
}

// Returns the stored text whatever its kind, so a bool reads as "true" or "false".
std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
  const Value* v = find(key);
  return v == nullptr ? defaultValue : v->text;
}

void UserDefault::set(const std::string& key, Kind kind, std::string text) {
  ensureLoaded();
  // The file is XML, which has no way to write a NUL byte: such a key or text would come back
  // cut short after a restart, so it is refused and the key keeps what it had.
  if (key.find('\0') != std::string::npos || text.find('\0') != std::string::npos) {
    log("UserDefault: refused to store \"%s\": a key or text with a NUL byte cannot be stored",
        key.c_str());
    return;
  }
  // The record takes a copy, so the text is still whole when the next line moves it into values_.
  record_.push_back({kind, key, text});
  values_[key] = Value{kind, std::move(text)};
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
  set(key, Kind::Bool, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
  set(key, Kind::Int, std::to_string(value));
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
  set(key, Kind::Float, formatDouble(value, 9));
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
  set(key, Kind::Double, formatDouble(value, 17));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
  set(key, Kind::String, value);
}

// Writes a temporary file beside the target, syncs it and renames it over the old one, so a crash
// midway leaves the old settings or the new, never a mixture.
bool UserDefault::flush() {
  ensureLoaded();
  // Recorded before any file work, so a flush that fails appears in the record too.
  record_.push_back({Kind::Flush, "", ""});

  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  pugi::xml_node root = doc.append_child("settings");
  root.append_attribute("version") = 1;
  // Sorted, so the file does not change when the values do not.
  std::vector<const std::pair<const std::string, Value>*> sorted;
  sorted.reserve(values_.size());
  for (const auto& entry : values_) sorted.push_back(&entry);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
  for (const auto* entry : sorted) {
    pugi::xml_node node = root.append_child("value");
    node.append_attribute("key") = entry->first.c_str();
    node.append_attribute("type") = kindName(entry->second.kind);
    node.append_attribute("value") = entry->second.text.c_str();
  }
  // The declaration node above is the file's one declaration; a second one would make the
  // file malformed XML that strict readers refuse.
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default | pugi::format_no_declaration);
  std::string text = out.str();

  fs::path target(path_);
  std::error_code ec;
  // An error here is not checked on its own; if the directory is missing, the open below fails and
  // is logged.
  fs::create_directories(target.parent_path(), ec);
  std::string tmp = path_ + ".tmp";
  // O_TRUNC discards what an interrupted flush may have left, and mode 0600 lets only the owner
  // read a newly created file.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    log("UserDefault: cannot write the stored settings %s: %s", tmp.c_str(), std::strerror(errno));
    return false;
  }
  // The data must be on disk before the rename; otherwise a power loss could leave the real name
  // on an incomplete file.
  bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  // Saved at once because close may overwrite errno before it is logged.
  int savedErrno = errno;
  if (::close(fd) != 0) ok = false;
  if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
    // If the write went well, it was the rename that failed, and errno is now its error.
    if (ok) savedErrno = errno;
    log("UserDefault: cannot write the stored settings %s: %s", path_.c_str(),
        std::strerror(savedErrno));
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dirFd = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  // The new file is already in place, so a failed directory sync does not turn the result into
  // false.
  return true;
}

}  // namespace engine
