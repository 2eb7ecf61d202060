#pragma once
// Turns the manifest into a resource folder: labelled placeholder PNGs, sprite sheets, silent
// sounds, fonts from the system and our own small data files.

#include <string>

#include "assets/Manifest.h"

namespace vumbo::assets {

class AssetGenerator {
 public:
  // `templateDir` holds the files that "copy" rows name.
  AssetGenerator(std::string outputDir, std::string templateDir);

  // Writes every row; a file that is already there with the same content is left alone, so a
  // rebuild does not touch unchanged resources. False with `error` on the first failure.
  bool generate(const Manifest& manifest, std::string& error);
  int filesWritten() const { return written_; }

  // The folder the build generated (the default resource folder of the harness and the app).
  static std::string builtResourceDir();

 private:
  bool image(const ManifestRow& row, std::string& error);
  bool sheet(const ManifestRow& row, std::string& error);
  bool sound(const ManifestRow& row, std::string& error);
  bool copyFile(const ManifestRow& row, const std::string& from, std::string& error);
  bool writeIfChanged(const std::string& relPath, const std::string& bytes, std::string& error);

  std::string outputDir_;
  std::string templateDir_;
  int written_ = 0;
};

}  // namespace vumbo::assets
