#pragma once
// The avatar's four numbered parts and the country flag, as every screen that shows them reads
// them: each number kept to its range before it names a frame or a file, whether it comes from
// the stored settings or from a cloud record, and a blank picture for one that still does not
// load, so that no screen adds a null sprite.

#include <string>

namespace engine {
class Sprite;
}

class AvatarParts {
 public:
  enum class Part { eye, nose, mouth, face };
  static constexpr int kFirst = 1;
  static constexpr int kLastFlag = 99;
  static constexpr const char* kBlankPicture = "img/dummy/blank.png";

  // The highest number of a part: 10, and 11 for the face.
  static int last(Part part);
  // The stored key of a part: "profile1" to "profile4".
  static const char* key(Part part);
  // The part's name in its frame and file names: "eye", "nose", "mouth", "face".
  static const char* name(Part part);
  // A part number kept to 1..last(part), and a flag number kept to 0..99.
  static int clamp(Part part, int number);
  static int clampNation(int nation);
  // The stored values, kept to their ranges.
  static int stored(Part part);
  static int storedNation();

  // "<name><number>.png", the frame name of a part in the avatar sheets, number clamped.
  static std::string frameName(Part part, int number);
  // "img/flag/icon_flag_<nation>.png", nation clamped.
  static std::string flagPicture(int nation);
  // A sprite of a sheet frame, or of a picture file, else of the blank picture (null only when
  // even that cannot be loaded).
  static engine::Sprite* spriteWithFrameOrBlank(const std::string& frameName);
  static engine::Sprite* spriteOrBlank(const std::string& file);
  // Shows a sheet frame on `sprite`, or the blank picture when the frame is missing.
  static void showFrameOrBlank(engine::Sprite* sprite, const std::string& frameName);
};
