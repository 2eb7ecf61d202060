// vumbo_asset_gen <manifest> <template folder> <output folder>: builds the resource folder.
#include <cstdio>

#include "assets/AssetGenerator.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vumbo_asset_gen <manifest> <template folder> <output folder>\n");
    return 2;
  }
  vumbo::assets::Manifest manifest;
  std::string error;
  // The constructor takes the output folder first, the reverse of the command line.
  vumbo::assets::AssetGenerator generator(argv[3], argv[2]);
  // generate runs only if the manifest loaded; whichever fails leaves its reason in error.
  if (!manifest.load(argv[1], error) || !generator.generate(manifest, error)) {
    std::fprintf(stderr, "vumbo_asset_gen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
