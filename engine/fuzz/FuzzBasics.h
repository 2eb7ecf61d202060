#pragma once
// What every libFuzzer harness shares, whatever it links: a check that stops the run on a
// finding, and a folder of the process's own for the parsers that read their input from a file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine::fuzz {

// A fatal finding: libFuzzer keeps the input that led here.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

// The folder of this process (in /dev/shm where there is one), made once, emptied at exit. Held
// on the heap and never destroyed, so the exit hook still finds it.
inline const std::string& folder() {
  static const std::string* path = [] {
    namespace fs = std::filesystem;
    const fs::path base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
    const fs::path own = base / ("vumbo-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(own);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(folder(), ec);
    });
    return new std::string(own.string() + "/");
  }();
  return *path;
}

// Writes the bytes to `path`, replacing what it held.
inline void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Writes the input to a file of the folder and gives its full path.
inline std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = folder() + name;
  writeFile(path, data, size);
  return path;
}

}  // namespace engine::fuzz
