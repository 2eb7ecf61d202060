// libFuzzer entry for the stored settings. The first byte picks what the rest is:
//  - even: a store file as found on the device. Whatever it holds, the store loads; the store
//    it flushes reads back to the same store (the second flush writes the same file);
//  - odd: a run of sets (kind, key, value), then a flush and a reload as at the next start.
//    Every key reads back with the kind and the value last set; a set whose key or text holds a
//    NUL byte, which the file cannot carry, is refused and leaves the key as it was.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "engine/platform/UserDefault.h"

namespace {

using engine::UserDefault;
using engine::fuzz::check;

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of the input, taken from the front.
struct Reader {
  const uint8_t* data;
  size_t size;
  bool empty() const { return size == 0; }
  uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  // A text of up to 255 bytes: its length, then its bytes.
  std::string text() {
    size_t n = byte();
    if (n > size) n = size;
    std::string s(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return s;
  }
  template <typename T>
  T raw() {
    T v{};
    unsigned char bytes[sizeof(T)] = {};
    for (unsigned char& b : bytes) b = byte();
    std::memcpy(&v, bytes, sizeof v);
    return v;
  }
};

struct Expected {
  UserDefault::Write::Kind kind;
  bool b = false;
  int i = 0;
  float f = 0;
  double d = 0;
  std::string s;
};

template <typename T>
bool sameNumber(T a, T b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

void fileRoundTrip(const uint8_t* data, size_t size) {
  UserDefault* store = UserDefault::getInstance();
  const std::string path = engine::FileUtils::getInstance()->getWritablePath() + "UserDefault.xml";
  engine::fuzz::writeFile(path, data, size);
  store->resetAll();
  store->reload();
  check(store->flush(), "a loaded store flushes");
  const std::string first = readWhole(path);
  store->reload();
  check(store->flush(), "a reloaded store flushes");
  check(readWhole(path) == first, "a flushed store reads back as it was written");
}

void setsRoundTrip(Reader in) {
  using Kind = UserDefault::Write::Kind;
  UserDefault* store = UserDefault::getInstance();
  std::error_code ec;
  std::filesystem::remove(store->getFilePath(), ec);
  store->resetAll();
  std::map<std::string, Expected> expected;
  auto storable = [](const std::string& text) { return text.find('\0') == std::string::npos; };
  while (!in.empty()) {
    const uint8_t op = in.byte();
    const std::string key = in.text();
    Expected e;
    switch (op % 5) {
      case 0:
        e.kind = Kind::Bool;
        e.b = (in.byte() & 1) != 0;
        store->setBoolForKey(key, e.b);
        break;
      case 1:
        e.kind = Kind::Int;
        e.i = in.raw<int>();
        store->setIntegerForKey(key, e.i);
        break;
      case 2:
        e.kind = Kind::Float;
        e.f = in.raw<float>();
        store->setFloatForKey(key, e.f);
        break;
      case 3:
        e.kind = Kind::Double;
        e.d = in.raw<double>();
        store->setDoubleForKey(key, e.d);
        break;
      default:
        e.kind = Kind::String;
        e.s = in.text();
        store->setStringForKey(key, e.s);
        break;
    }
    if (storable(key) && storable(e.s)) expected[key] = e;
  }
  check(store->flush(), "the store flushes");
  store->reload();
  for (const auto& [key, e] : expected) {
    switch (e.kind) {
      case Kind::Bool:
        check(store->getBoolForKey(key, !e.b) == e.b, "a bool reads back");
        break;
      case Kind::Int:
        check(store->getIntegerForKey(key, ~e.i) == e.i, "an int reads back");
        break;
      case Kind::Float: {
        // A default the value cannot be, so that a lost value shows.
        const float fallback = std::isnan(e.f) ? 0.f : std::nanf("");
        check(sameNumber(store->getFloatForKey(key, fallback), e.f), "a float reads back");
        break;
      }
      case Kind::Double: {
        const double fallback = std::isnan(e.d) ? 0.0 : std::nan("");
        check(sameNumber(store->getDoubleForKey(key, fallback), e.d), "a double reads back");
        break;
      }
      default:
        check(store->getStringForKey(key, e.s + "?") == e.s, "a string reads back");
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::fuzz::nextInput();
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    fileRoundTrip(data + 1, size - 1);
  } else {
    setsRoundTrip(Reader{data + 1, size - 1});
  }
  // Stores moved aside as unreadable pile up otherwise.
  for (const auto& entry :
       std::filesystem::directory_iterator(engine::FileUtils::getInstance()->getWritablePath())) {
    if (entry.path().filename().string().rfind("UserDefault.xml.corrupt-", 0) == 0) {
      std::error_code ec;
      std::filesystem::remove(entry.path(), ec);
    }
  }
  return 0;
}
