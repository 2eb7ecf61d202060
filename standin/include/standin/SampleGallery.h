#pragma once
// Sample pictures of made-up devices for a fresh data folder, so that a first run of the app
// shows full galleries: each thumbnail is stored through the file store and its record through
// the document store, with the checks of an upload and an insert, as the app's own would be.

#include <functional>
#include <string>

#include "standin/DataFolder.h"
#include "standin/WallClock.h"

namespace standin {

class SampleGallery {
 public:
  static constexpr int kPictures = 30;
  static constexpr int kDevices = 5;

  // The address a stored file is served at.
  using FileUrl = std::function<std::string(const std::string& name)>;

  // Stores the samples when the gallery's collection ("page"/"obj") holds no document yet;
  // returns how many pictures it stored (0 when there were documents already).
  static int seedIfEmpty(const Installation& installation, const WallClock& clock,
                         const FileUrl& fileUrl);

  // The PNG of sample picture `index`: a 300 x 300 drawing on a clear background.
  static std::string thumbnail(int index);
};

}  // namespace standin
