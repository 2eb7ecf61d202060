/*
 * Runs the avatar editor: four parts, each picked by a number, which the player steps by tapping
 * or rolls all at once. The numbers live in members and reach the settings only in callBackSave,
 * while the sprites show them through frame names. isBusy blocks part taps, rolling and saving
 * during a roll and after a save. From init until exit, s_live and the callback given to
 * popup_flag point at this editor, so that the flag button can be rebuilt from outside.
 */
#include "screens/profile.h"

#include <cstdlib>

#include "core/LoadingScene.h"
#include "core/ScreenParts.h"
#include "core/popup_flag.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/widgets/ParticleSystem.h"
#include "screens/myPlanet.h"

namespace {

using Part = AvatarParts::Part;
constexpr Part kParts[] = {Part::eye, Part::nose, Part::mouth, Part::face};

// The editor built last, or null. A new editor's init can run before an old one exits, so each
// editor clears this only while it still points at itself.
profile* s_live = nullptr;

engine::UserDefault* settings() {
  return engine::UserDefault::getInstance();
}

// lrand48 is never negative, so the result lies in 1 to 5: a draw of 12 gives 12 % 5 + 1 = 3.
int voiceNumber() {
  return static_cast<int>(lrand48() % 5) + 1;
}

}  // namespace

profile* profile::create() {
  return engine::createAutoreleased<profile>();
}

engine::Scene* profile::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (profile* layer = create()) scene->addChild(layer);
  return scene;
}

profile* profile::sharedprofile() {
  return s_live;
}

profile::~profile() {
  if (s_live == this) {
    s_live = nullptr;
    popup_flag::setEditorResetNation(nullptr);
  }
}

bool profile::init() {
  if (!engine::Layer::init()) return false;
  // The sheet has to be loaded before createBG, which looks up the part frames by name.
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
  s_live = this;
  // The lambda holds this, so it is withdrawn in onExit or, for an editor that never entered a
  // scene, in the destructor.
  popup_flag::setEditorResetNation([this] { resetNation(); });
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  isBusy = 0;
  createBG();
  // The part sprites show the sheet's texture, so its frames stay for the part taps.
  engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();

  const float w = visibleSize.width;
  const float h = visibleSize.height;
  saveItem = ScreenParts::addButton(
      this, "img/profile/btn_check.png", [this](engine::Ref* s) { callBackSave(s); },
      {w / 2 + 360.f, h / 2 + 40.f}, 30);
  if (auto* random = ScreenParts::addButton(
          this, "img/profile/btn_random.png", [this](engine::Ref* s) { callBackRandom(s); },
          {w / 2 + 290.f, h / 2 - 220.f}, 30)) {
    // The cast relies on addButton placing the item directly in a Menu. The menu is kept so that
    // saving can hide and disable the button as a whole.
    randomMenu = static_cast<engine::Menu*>(random->getParent());
  }
  addFlagButton();
  if (flagMenu && settings()->getIntegerForKey("nation") == 0) {
    // Until a flag is chosen, the button pulses for attention.
    engine::Node* flag = flagMenu->getChildren().front();
    // ScaleTo sets absolute scales, so the pulse between 1.15 and 1.0 replaces the 1.3 set in
    // addFlagButton.
    flag->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.4f, 1.15f), engine::ScaleTo::create(0.3f, 1.0f))));
  }
  return true;
}

void profile::addFlagButton() {
  auto* flag = ScreenParts::addButton(
      this, AvatarParts::flagPicture(settings()->getIntegerForKey("nation")),
      [this](engine::Ref* s) { callBackFlag(s); },
      {visibleSize.width / 2, visibleSize.height / 2 - 330.f}, 30);
  if (!flag) {
    flagMenu = nullptr;
    return;
  }
  flag->setScale(1.3f);
  flagMenu = static_cast<engine::Menu*>(flag->getParent());
}

// Starts from the stored avatar or, when profile1 is 0, from a random one. The face at z 5 lies
// under the other parts at 6 and the line at 9; bg1 at 20 covers them all, and only the buttons at
// 30 are above it.
void profile::createBG() {
  const float w = visibleSize.width;
  const float h = visibleSize.height;
  ScreenParts::addSprite(this, "img/profile/bg1.png", {w / 2, h / 2}, 20);
  ScreenParts::addSprite(this, "img/profile/bg2.png", {w / 2, h / 2}, 0);
  lineSprite = ScreenParts::addSprite(this, "img/profile/line.png", {w / 2, h / 2}, 9);

  if (settings()->getIntegerForKey("profile1") != 0) {
    for (Part part : kParts) numberOf(part) = AvatarParts::stored(part);
  } else {
    engine::log("new profile");
    eyeNumber = static_cast<int>(lrand48() % 10) + 1;
    noseNumber = static_cast<int>(lrand48() % 10) + 1;
    mouthNumber = static_cast<int>(lrand48() % 10) + 1;
    // Faces are drawn from eleven numbers, the other parts from ten: a draw of 21 gives 21 % 11 +
    // 1 = 11.
    faceNumber = static_cast<int>(lrand48() % 11) + 1;
  }

  for (Part part : kParts) {
    engine::Sprite* sprite =
        AvatarParts::spriteWithFrameOrBlank(AvatarParts::frameName(part, numberOf(part)));
    if (!sprite) continue;
    const bool face = part == Part::face;
    sprite->setPosition(w / 2, h / 2 - (face ? 19.f : 18.f));
    addChild(sprite, face ? 5 : 6);
    spriteOf(part) = sprite;
  }
}

// Returns a reference, so callers change the member itself. The return after the switch is reached
// only by a value outside the four parts.
int& profile::numberOf(Part part) {
  switch (part) {
    case Part::eye:
      return eyeNumber;
    case Part::nose:
      return noseNumber;
    case Part::mouth:
      return mouthNumber;
    case Part::face:
      return faceNumber;
  }
  return eyeNumber;
}

// A reference to the member pointer, which lets createBG store a new sprite through it.
engine::Sprite*& profile::spriteOf(Part part) {
  switch (part) {
    case Part::eye:
      return eyeSprite;
    case Part::nose:
      return noseSprite;
    case Part::mouth:
      return mouthSprite;
    case Part::face:
      return faceSprite;
  }
  return eyeSprite;
}

void profile::onEnter() {
  engine::Layer::onEnter();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchAllAtOnce::createFor(this), this);
}

// Unregisters first, so that the flag callback cannot reach an editor whose menu is gone. The
// children are removed before the two cache purges, which spare whatever is still in use.
void profile::onExit() {
  if (s_live == this) {
    s_live = nullptr;
    popup_flag::setEditorResetNation(nullptr);
  }
  unscheduleAllCallbacks();
  removeAllChildren();
  eyeSprite = noseSprite = mouthSprite = faceSprite = lineSprite = nullptr;
  randomMenu = flagMenu = nullptr;
  saveItem = nullptr;
  engine::Layer::onExit();
  engine::TextureCache::getInstance()->removeUnusedTextures();
  engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

// Maps a point to a part by fixed bands, 500 points wide around the middle. At width 960 the point
// (500, 400) lies within x 230 to 730 and y 360 to 480, so it is the eye. The bounds are
// exclusive: y of exactly 480 hits nothing. part is written only when the result is true, so
// callers must not read it otherwise.
bool profile::partAt(const engine::Vec2& point, float w, Part& part) {
  if (!(point.x > w / 2 - 250.f && point.x < w / 2 + 250.f)) return false;
  const float y = point.y;
  if (y > 480.f && y < 650.f) {
    part = Part::face;
  } else if (y > 360.f && y < 480.f) {
    part = Part::eye;
  } else if (y > 290.f && y < 360.f) {
    part = Part::nose;
  } else if (y > 100.f && y < 290.f) {
    part = Part::mouth;
  } else {
    return false;
  }
  return true;
}

// Only the first touch counts, so two fingers landing together advance a single part.
void profile::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (isBusy == 1 || touches.empty()) return;
  Part part;
  if (!partAt(touches.front()->getLocation(), visibleSize.width, part)) return;
  ScreenParts::playPop();
  advance(part);
}

void profile::onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {}
void profile::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}

// Steps to the next number and wraps past the end: with a last number of 10, 10 becomes 11 and
// then 1. number is a reference, so the member is already updated when the frame name is made.
void profile::advance(Part part) {
  int& number = numberOf(part);
  number += 1;
  if (number > AvatarParts::last(part)) number = 1;
  AvatarParts::showFrameOrBlank(spriteOf(part), AvatarParts::frameName(part, number));
}

// This and the next three step a part without the pop sound and the busy check of a tap.
void profile::setEye() {
  advance(Part::eye);
}
void profile::setNose() {
  advance(Part::nose);
}
void profile::setMouth() {
  advance(Part::mouth);
}
void profile::setFace() {
  advance(Part::face);
}

void profile::showParts() {
  for (Part part : kParts) {
    AvatarParts::showFrameOrBlank(spriteOf(part), AvatarParts::frameName(part, numberOf(part)));
  }
}

// Times the change so that it is not seen: the parts fade out in 0.5 s, and after 1 s setRandom
// swaps them and fades them in. Until then isBusy holds off taps, a second roll and a save. If the
// fog effect cannot be created, the roll goes on without it.
void profile::callBackRandom(engine::Ref*) {
  if (isBusy == 1) return;
  ScreenParts::playPop();
  ScreenParts::playMascotVoice(voiceNumber());
  isBusy = 1;
  if (engine::ParticleSystem* fog = engine::ParticleSystem::create("particle/effect_fog.plist")) {
    fog->setAutoRemoveOnFinish(true);
    fog->setPosition(visibleSize.width / 2, visibleSize.height / 2 - 50.f);
    fog->setScale(1.2f);
    // Above the parts and the line, below bg1.
    addChild(fog, 15);
  }
  for (engine::Sprite* sprite : {eyeSprite, noseSprite, faceSprite, mouthSprite}) {
    if (sprite) sprite->runAction(engine::FadeOut::create(0.5f));
  }
  runAction(engine::Sequence::create(engine::DelayTime::create(1.f),
                                     engine::CallFunc::create([this] { setRandom(); })));
}

// Unlocks the editor as the fade-in begins, so the new parts can be tapped while they are still
// appearing.
void profile::setRandom() {
  isBusy = 0;
  // Every part from 1 to 10: the roll never gives face 11.
  for (Part part : kParts) numberOf(part) = static_cast<int>(lrand48() % 10) + 1;
  for (engine::Sprite* sprite : {eyeSprite, noseSprite, faceSprite, mouthSprite}) {
    if (sprite) sprite->runAction(engine::FadeIn::create(0.5f));
  }
  showParts();
}

void profile::callBackSave(engine::Ref*) {
  if (isBusy == 1) return;
  isBusy = 1;  // for good: the scene is left
  if (saveItem) saveItem->setEnabled(false);
  if (randomMenu) {
    randomMenu->setVisible(false);
    randomMenu->setEnabled(false);
  }
  if (lineSprite) lineSprite->setVisible(false);
  engine::AudioEngine::getInstance()->playEffect("snd/sfx/mole.mp3", false, 1.f, 0.f, 1.f);
  ScreenParts::playMascotVoice(voiceNumber());

  // The settings are written and flushed before the next scene is made, because myPlanet builds
  // its avatar from the stored numbers.
  engine::UserDefault* store = settings();
  store->setIntegerForKey("setprofile", 1);
  for (Part part : kParts) store->setIntegerForKey(AvatarParts::key(part), numberOf(part));
  const int64_t now = engine::Clock::getInstance()->now();
  engine::log("-----------------------------------   %ld", static_cast<long>(now));
  store->setIntegerForKey("lastupdate", static_cast<int>(now));
  store->flush();
  engine::Director::getInstance()->replaceScene(LoadingScene<myPlanet>::scene());
}

void profile::callBackFlag(engine::Ref* sender) {
  ScreenParts::playPop();
  // The pulse ends; the button keeps the scale it has now.
  if (auto* flag = dynamic_cast<engine::Node*>(sender)) flag->stopAllActions();
  // The chooser has no link to this editor other than the callback registered in init, which leads
  // to resetNation.
  if (popup_flag* chooser = popup_flag::create()) chooser->show();
}

// Replaces the button with one that shows the nation now in the settings, so the new value must be
// stored before this is called. The new button keeps the 1.3 scale and does not pulse, as only
// init starts the pulse.
void profile::resetNation() {
  if (flagMenu) removeChild(flagMenu, true);
  flagMenu = nullptr;
  addFlagButton();
}
