/*
 * Turns the saved avatar and nation numbers into picture names and sprites. A number is read from
 * the user settings by key, forced into its part's range and built into a frame or file name; the
 * sprite helpers then fall back to one blank picture when the named one cannot be loaded.
 */
#include "core/AvatarParts.h"

#include <algorithm>

#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

int AvatarParts::last(Part part) {
  return part == Part::face ? 11 : 10;
}

const char* AvatarParts::key(Part part) {
  switch (part) {
    case Part::eye:
      return "profile1";
    case Part::nose:
      return "profile2";
    case Part::mouth:
      return "profile3";
    case Part::face:
      return "profile4";
  }
  // A value outside the four cases falls back to the eye, as in name(), so the key and the picture
  // still belong together.
  return "profile1";
}

const char* AvatarParts::name(Part part) {
  switch (part) {
    case Part::eye:
      return "eye";
    case Part::nose:
      return "nose";
    case Part::mouth:
      return "mouth";
    case Part::face:
      return "face";
  }
  return "eye";
}

// A stored 15 becomes 11 for a face and 10 for the other parts.
int AvatarParts::clamp(Part part, int number) {
  return std::clamp(number, kFirst, last(part));
}

int AvatarParts::clampNation(int nation) {
  return std::clamp(nation, 0, kLastFlag);
}

int AvatarParts::stored(Part part) {
  return clamp(part, engine::UserDefault::getInstance()->getIntegerForKey(key(part)));
}

int AvatarParts::storedNation() {
  return clampNation(engine::UserDefault::getInstance()->getIntegerForKey("nation"));
}

// Clamps again, so a raw number may be passed: face 20 gives "face11.png".
std::string AvatarParts::frameName(Part part, int number) {
  return std::string(name(part)) + std::to_string(clamp(part, number)) + ".png";
}

std::string AvatarParts::flagPicture(int nation) {
  return "img/flag/icon_flag_" + std::to_string(clampNation(nation)) + ".png";
}

engine::Sprite* AvatarParts::spriteWithFrameOrBlank(const std::string& frameName) {
  if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName)) {
    return sprite;
  }
  return engine::Sprite::create(kBlankPicture);
}

engine::Sprite* AvatarParts::spriteOrBlank(const std::string& file) {
  if (engine::Sprite* sprite = engine::Sprite::create(file)) return sprite;
  return engine::Sprite::create(kBlankPicture);
}

// The cache is asked first, so a missing frame name leads to the blank texture and is never passed
// to setSpriteFrame().
void AvatarParts::showFrameOrBlank(engine::Sprite* sprite, const std::string& frameName) {
  if (!sprite) return;
  if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
    sprite->setSpriteFrame(frameName);
  } else {
    sprite->setTexture(kBlankPicture);
  }
}
