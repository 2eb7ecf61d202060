#pragma once
// A throw-away certificate authority and a server certificate for 127.0.0.1 and localhost,
// written as PEM files into a fresh temporary folder.

#include <string>

namespace cloudtest {

class TestPki {
 public:
  TestPki();
  ~TestPki();
  TestPki(const TestPki&) = delete;
  TestPki& operator=(const TestPki&) = delete;

  const std::string& caFile() const { return caPath; }
  const std::string& certFile() const { return certPath; }
  const std::string& keyFile() const { return keyPath; }
  const std::string& folder() const { return dir; }

 private:
  std::string dir;
  std::string caPath;
  std::string certPath;
  std::string keyPath;
};

// A fresh temporary folder (removed by removeTree).
std::string makeTempFolder(const char* prefix);
void removeTree(const std::string& path);

}  // namespace cloudtest
