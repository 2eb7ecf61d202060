/*
 * Builds the planet screen: a planet that pulses, turns under a finger and can be zoomed, carrying
 * creatures chosen from the saved "draw" count, with the player's avatar at the upper right. init
 * places the buttons and ends in createBG, which calls createPlanet before createVumbo because the
 * creatures become children of planetSprite. The touch handlers share the planet with the scroll
 * view: one finger turns it at zoom 1, and above that a drag is left to the scroll view. onExit
 * removes the children and nulls planetSprite, which the touch handlers test before use.
 */
#include "screens/myPlanet.h"

#include <cstdio>
#include <cstring>

#include "core/AvatarParts.h"
#include "core/LoadingScene.h"
#include "core/Management.h"
#include "core/ScreenParts.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/addons/SkeletonAnimation.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "engine/widgets/ScrollView.h"
#include "screens/index_page.h"
#include "screens/planet.h"
#include "screens/profile.h"

namespace {

using Part = AvatarParts::Part;

// The creatures of one run: files first..last, the k-th of them at z-order firstZ + k.
void addRun(myPlanet::Population& population, int first, int last, int firstZ) {
  for (int file = first; file <= last; ++file) {
    population.creatures.push_back({file, firstZ + (file - first)});
  }
}

}  // namespace

// Chooses the stage picture and the creatures from n, a third of the draw count. Up to 19 there
// are creatures but no stage picture. Stages 1 to 3 each start bare and gain one creature per
// step: n = 20 gives stage 1 alone, n = 21 adds file 59 at z 120, and n = 42 shows files 59 to 80
// at z 120 to 141. Zero or less gives an empty population, 81 or more gives stage 4 without
// creatures.
myPlanet::Population myPlanet::populationFor(int n) {
  Population p;
  if (n <= 0) return p;
  if (n <= 19) {
    addRun(p, 39, 38 + n, 100);
  } else if (n <= 42) {
    p.stage = "img/myplanet/1.png";
    if (n >= 21) addRun(p, 59, 38 + n, 120);
  } else if (n <= 62) {
    p.stage = "img/myplanet/2.png";
    // The first creature comes at n = 44, where 44 - 43 = 1 makes a run of file 1 alone; n = 62
    // ends the run at file 19.
    if (n >= 44) addRun(p, 1, n - 43, 100);
  } else if (n <= 80) {
    p.stage = "img/myplanet/3.png";
    if (n >= 64) addRun(p, 21, n - 43, 100);
  } else {
    p.stage = "img/myplanet/4.png";
  }
  return p;
}

myPlanet* myPlanet::create() {
  return engine::createAutoreleased<myPlanet>();
}

engine::Scene* myPlanet::createScene() {
  engine::Scene* scene = engine::Scene::create();
  // If the layer cannot be built, the scene is still returned, without it.
  if (myPlanet* layer = create()) scene->addChild(layer);
  return scene;
}

myPlanet::~myPlanet() {
  engine::log("myPlanet::~myPlanet()");
}

bool myPlanet::init() {
  if (!engine::Layer::init()) return false;
  Management::sharedManagement()->sendAnalysisEvent(778);
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  audio->stopBackgroundMusic();
  audio->playBackgroundMusic("snd/bgm/vumbo_space.mp3", true);
  audio->setBackgroundMusicVolume(0.4f);

  // Must be set before createBG, since the whole layout and the later touch handling measure from
  // it.
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  ScreenParts::addButton(
      this, "img/btn/list_btn_home.png", [this](engine::Ref* s) { callBackHome(s); },
      {70.f, H - 55.f}, 12);
  // Unseen, over the avatar: it still takes taps.
  if (auto* avatar = ScreenParts::addButton(
          this, "img/dummy/dummy_2.png", [this](engine::Ref* s) { callBackProfile(s); },
          {W / 2 + 400.f, H - 220.f}, 12)) {
    avatar->setOpacity(0);
  }
  createBG();
  return true;
}

void myPlanet::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  // The z-orders stack the screen: space 0, the scroll view with the planet 2, spaceship 5, avatar
  // 9 and 10, frame 11, buttons 12. The planet therefore stays behind the ship and the frame
  // however far it is zoomed.
  bgSprite = ScreenParts::addSprite(this, "img/myplanet/space.png", {W / 2, H / 2}, 0);
  ScreenParts::addSprite(this, "img/myplanet/spaceship.png", {W / 2, H / 2}, 5);
  ScreenParts::addSprite(this, "img/myplanet/frame.png", {W / 2 - 5.f, H / 2}, 11);

  const engine::Vec2 avatarAt(W / 2 + 405.f, H - 210.f);
  char file[128];
  for (Part part : {Part::eye, Part::nose, Part::mouth, Part::face}) {
    std::memset(file, 0, sizeof file);
    std::snprintf(file, sizeof file, "img/profile_s/%s%d.png", AvatarParts::name(part),
                  AvatarParts::stored(part));
    engine::Sprite* sprite = AvatarParts::spriteOrBlank(file);
    // A part without a sprite is left out and the others are still shown.
    if (!sprite) continue;
    sprite->setPosition(avatarAt);
    // The face lies under the other three.
    addChild(sprite, part == Part::face ? 9 : 10);
    switch (part) {
      case Part::eye:
        eyeSprite = sprite;
        break;
      case Part::nose:
        noseSprite = sprite;
        break;
      case Part::mouth:
        mouthSprite = sprite;
        break;
      case Part::face:
        faceSprite = sprite;
        break;
    }
  }
  createPlanet();
  createVumbo();
}

void myPlanet::createPlanet() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  planetContainer = engine::Layer::create();
  planetContainer->setContentSize(engine::Size(W, H));
  planetContainer->setAnchorPoint(engine::Vec2(0.f, 0.f));

  planetScrollView = engine::ScrollView::create(engine::Size(W, H), planetContainer);
  planetScrollView->setContentSize(planetContainer->getContentSize());
  planetScrollView->setContentOffset(engine::Vec2::ZERO, false);
  planetScrollView->setDelegate(this);
  planetScrollView->setBounceable(false);
  planetScrollView->setAnchorPoint(engine::Vec2(0.f, 0.f));
  planetScrollView->setPosition(0.f, 0.f);
  planetScrollView->setClippingToBounds(false);
  planetScrollView->setDirection(engine::ScrollView::Direction::BOTH);
  planetScrollView->setZoomScale(1.f);
  addChild(planetScrollView, 2);
  // Zoom runs from 1 to 4. At 1 the content is just as large as the view, so there is nothing to
  // scroll and a drag can turn the planet instead.
  planetScrollView->setMinScale(1.f);
  planetScrollView->setMaxScale(4.f);

  planetSprite = planet::gameWithName("img/myplanet/planet/11.png");
  planetSprite->setPosition(W / 2 - 100.f, H / 2 + 20.f);
  planetContainer->addChild(planetSprite, 2);
  planetSprite->setScale(kPlanetScale);
  planetSprite->setRotation(180.f);
  // The sprite's own picture is fully transparent. It serves as the carrier whose scale and
  // rotation pass on to the animation, the stage picture and the creatures added as its children.
  planetSprite->setOpacity(0);
  startPulse();

  planetAnimation = engine::SkeletonAnimation::createWithJsonFile(
      "img/myplanet/planet merge.json", "img/myplanet/planet merge.atlas", 1.f);
  if (planetAnimation) {
    const engine::Size size = planetSprite->getContentSize();
    planetAnimation->setScale(1.f);
    planetAnimation->setPosition(size.width / 2 - 835.f, size.height / 2 - 805.f);
    planetSprite->addChild(planetAnimation, 1);
    planetAnimation->setAnimation(0, "animation", true);
  }
}

// Loops between 0.505 and kPlanetScale, one second each way. Both callers set kPlanetScale first,
// so the pulse starts from the resting size.
void myPlanet::startPulse() {
  planetSprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::ScaleTo::create(1.f, 0.505f), engine::ScaleTo::create(1.f, kPlanetScale))));
}

void myPlanet::createVumbo() {
  // Integer division: draw counts 63, 64 and 65 all give 21, and 0 to 2 give 0, which leaves the
  // planet without creatures.
  const int n = engine::UserDefault::getInstance()->getIntegerForKey("draw") / 3;
  engine::log("cnt [%d]", n);
  if (n <= 0) return;
  const Population population = populationFor(n);
  const engine::Size size = planetSprite->getContentSize();
  const engine::Vec2 centre(size.width / 2, size.height / 2);
  if (!population.stage.empty()) {
    ScreenParts::addSprite(planetSprite, population.stage, centre, 1);
  }
  const bool logged = n >= 44 && n <= 62;
  // All creatures sit at the same centre, so where one appears on the planet comes from its
  // picture, while z decides which covers which. File 5 is read as 05.png.
  for (const Creature& creature : population.creatures) {
    char file[64];
    std::snprintf(file, sizeof file, "img/myplanet/vumbo/%02d.png", creature.file);
    ScreenParts::addSprite(planetSprite, file, centre, creature.z);
    if (logged) engine::log("!!!!!!!!![%d]", creature.file);
  }
}

void myPlanet::onEnter() {
  engine::Layer::onEnter();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchAllAtOnce::createFor(this), this);
}

// Only init builds the children, so after this the layer is an empty shell and a new one must be
// created to show the screen again. The children go before the texture purge, because a texture
// that a sprite still holds is not freed.
void myPlanet::onExit() {
  unscheduleAllCallbacks();
  removeAllChildren();
  bgSprite = nullptr;
  planetSprite = nullptr;
  eyeSprite = noseSprite = mouthSprite = faceSprite = nullptr;
  planetContainer = nullptr;
  planetScrollView = nullptr;
  planetAnimation = nullptr;
  engine::Layer::onExit();
  engine::TextureCache::getInstance()->removeUnusedTextures();
}

// Holds the planet at the pressed size. The pulse has to stop, or its next step would overwrite
// that scale.
void myPlanet::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {
  if (!planetSprite) return;
  planetSprite->setScale(kPressedScale);
  planetSprite->stopAllActions();
}

// Turns the planet by a fixed step per move event, however far the finger went. The sign depends
// on the half of the screen, so the planet follows the finger like a wheel: with a height of 640,
// moving right at y 400 adds kTurnDegrees and at y 200 subtracts it. A purely vertical move leaves
// turn at 0.
void myPlanet::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (!planetSprite || touches.size() != 1 || planetScrollView->getZoomScale() > 1.f) return;
  touchPoint = touches.front()->getLocation();
  prevTouchPoint = touches.front()->getPreviousLocation();
  const bool upper = touchPoint.y >= visibleSize.height / 2;
  float turn = 0.f;
  if (touchPoint.x > prevTouchPoint.x) {
    turn = upper ? kTurnDegrees : -kTurnDegrees;
  } else if (touchPoint.x < prevTouchPoint.x) {
    turn = upper ? -kTurnDegrees : kTurnDegrees;
  }
  planetSprite->setRotation(planetSprite->getRotation() + turn);
}

// Goes back to the resting size before the pulse restarts, and only at zoom 1.
void myPlanet::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {
  if (!planetSprite || planetScrollView->getZoomScale() != 1.f) return;
  planetSprite->setScale(kPlanetScale);
  startPulse();
}

void myPlanet::callBackHome(engine::Ref*) {
  engine::AudioEngine::getInstance()->stopBackgroundMusic();
  ScreenParts::playPop();
  engine::Director::getInstance()->replaceScene(LoadingScene<index_page>::scene());
}

// Does not stop the music itself, unlike callBackHome.
void myPlanet::callBackProfile(engine::Ref*) {
  ScreenParts::playPop();
  engine::Director::getInstance()->replaceScene(LoadingScene<profile>::scene());
}
