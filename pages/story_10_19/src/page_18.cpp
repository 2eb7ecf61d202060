/*
 * Runs a capsule machine built on physics bodies. Touching the coin sends it to the handle; Gatcha
 * jolts the loose capsules and has shoGatcha put a new one in front, and the next touch opens that
 * one into two halves, a burst and a toy. openGatcha also brings the coin back for another round.
 * Running actions serve as the lock: the coin and the shown capsule do not respond while they are
 * still animating. The capsules in the machine stay there, as the one on show is a separate
 * sprite.
 */
#include "story_10_19/page_18.h"

#include <cstdio>
#include <cstdlib>

#include "core/Management.h"
#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeCache.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "story_10_19/PageParts.h"
#include "story_10_19/page_18_handle.h"
#include "story_10_19/page_18_toy.h"
#include "story_1_9/PageContent.h"
#include "story_1_9/UniformDraw.h"

namespace {

constexpr const char* kCapsulePicture = "img/page/page_18/page18_got%d_1.png";
constexpr int kColours = 4;
constexpr float kPushes = 2;  // each jolt pushes a capsule twice in the same step

void play(const char* sound) {
  engine::AudioEngine::getInstance()->playEffect(sound);
}

std::string numbered(const char* pattern, int number) {
  char text[96];
  std::snprintf(text, sizeof text, pattern, number);
  return text;
}

}  // namespace

page_18::page_18() : page_frame(18) {}

page_18* page_18::create() {
  return engine::createAutoreleased<page_18>();
}

engine::Scene* page_18::createScene() {
  return sceneFor(create());
}

page_18* page_18::sharedpage_18() {
  return static_cast<page_18*>(livePage(18));
}

void page_18::setStartState() {
  shownCapsule = nullptr;
}

void page_18::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  background = engine::Sprite::create("img/page/page_18/page18_1.png");
  if (background) {
    background->setPosition(W / 2.f, H / 2.f);
    addChild(background, 10);
  }
  coinSprite = engine::Sprite::create("img/page/page_18/page18_3.png");
  if (coinSprite) {
    coinSprite->setPosition(W / 2.f, H / 2.f);
    coinSprite->setScale(0.f);
    addChild(coinSprite, 50);
    coinSprite->runAction(
        engine::Sequence::create(engine::DelayTime::create(1.5f), page_18_toy::pop(1.f, 1.f)));
  }
  // The shapes have to be loaded before createWalls and createBall, which look up their bodies by
  // name.
  engine::PhysicsShapeCache::getInstance()->addShapesWithFile(kShapeFile);
  createWalls();
  createFloor();
  createBall();
  createObj();
  handle = page_18_handle::gameWithName("img/page/page_18/page18_2_1.png");
  if (handle) {
    handle->setPosition(W / 2.f + 20.f, 80.f);
    addChild(handle, 11);
  }
}

// Builds three fixed bodies around the capsules, one below and one on each side. Each name serves
// both as the picture file and as the key of the shape, so the two must stay the same.
void page_18::createWalls() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  struct Wall {
    const char* name;
    engine::Vec2 position;
  };
  const Wall walls[] = {
      {"Layer 17", {W / 2.f + 30.f, 85.f}},
      {"Layer 16", {W / 2.f - 415.f, H / 2.f + 75.f}},
      {"Layer 15", {W / 2.f + 445.f, H / 2.f + 75.f}},
  };
  std::vector<engine::Sprite*> pieces;
  for (const Wall& wall : walls) {
    engine::Sprite* piece =
        engine::Sprite::create(std::string("img/page/page_18/") + wall.name + ".png");
    if (!piece) continue;
    piece->setPosition(wall.position);
    if (engine::PhysicsBody* body =
            engine::PhysicsShapeCache::getInstance()->createBodyWithName(wall.name)) {
      body->setDynamic(false);
      page_parts::setSurface(body, 0.f, 0.8f);
      body->setCategoryBitmask(4);
      body->setContactTestBitmask(4);
      engine::setPhysicsBody(piece, body);
    }
    addChild(piece, 10);
    pieces.push_back(piece);
  }
  // Fully transparent: the pieces are there for their bodies, not to be seen.
  for (engine::Sprite* piece : pieces) piece->setOpacity(0);
}

void page_18::createFloor() {
  const float W = visibleSize.width;
  floor = engine::Node::create();
  engine::PhysicsBody* body = engine::PhysicsBody::createBox(engine::Size(W, 10.f));
  body->setDynamic(false);
  body->setCategoryBitmask(1);
  body->setContactTestBitmask(4);
  // Mask 3 has no bit for the capsules' category 4, and their mask 6 has none for the floor's
  // category 1, so the two are not set to collide. The contact masks do pair up: 4 here, 1 on the
  // capsules.
  body->setCollisionBitmask(3);
  engine::setPhysicsBody(floor, body);
  floor->setPosition(W / 2.f, 0.f);
  floor->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  addChild(floor, 0);
}

void page_18::createBall() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  const engine::Vec2 places[kCapsuleCount] = {
      {W / 2.f, H / 2.f - 100.f},        {W / 2.f - 100.f, H / 2.f + 190.f},
      {W / 2.f + 180.f, H / 2.f - 90.f}, {W / 2.f - 50.f, H / 2.f + 100.f},
      {W / 2.f + 40.f, H / 2.f + 350.f}, {W / 2.f + 150.f, H / 2.f + 250.f},
  };
  for (int slot = 0; slot < kCapsuleCount; ++slot) {
    // One draw from 1 to 4 picks both the picture and the shape, so the outline belongs to the
    // capsule shown. A rand of 7 gives 7 % 4 + 1 = 4.
    const int colour = std::rand() % kColours + 1;
    engine::Sprite* capsule = engine::Sprite::create(numbered(kCapsulePicture, colour));
    // Stored even when null, so that shakeBall can tell an empty slot by testing it.
    capsuleSlots[slot] = capsule;
    if (!capsule) continue;
    capsule->setPosition(places[slot]);
    if (engine::PhysicsBody* body = engine::PhysicsShapeCache::getInstance()->createBodyWithName(
            numbered("page18_got%d_1", colour))) {
      body->setDynamic(true);
      page_parts::setSurface(body, 0.2f, 0.6f);
      body->setCategoryBitmask(4);
      body->setContactTestBitmask(1);
      body->setCollisionBitmask(6);
      engine::setPhysicsBody(capsule, body);
    }
    addChild(capsule, 10);
  }
}

void page_18::createObj() {
  drawingPath = drawingPathFor(Management::sharedManagement()->openMode);
}

void page_18::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (touches.empty()) return;
  const engine::Vec2 p = convertToNodeSpace(touches[0]->getLocation());
  // A capsule on show takes the touch wherever it lands. Once opened it is only hidden, and the
  // visibility test is what lets later touches reach the coin.
  if (shownCapsule && shownCapsule->getNumberOfRunningActions() == 0 && shownCapsule->isVisible()) {
    openGatcha();
    return;
  }
  if (!coinSprite || coinSprite->getNumberOfRunningActions() != 0 ||
      !coinSprite->getBoundingBox().containsPoint(p)) {
    return;
  }
  page_content::mascotVoice();
  coinSprite->runAction(engine::Spawn::create(
      engine::MoveTo::create(0.35f, engine::Vec2(visibleSize.width / 2.f, 150.f)),
      engine::ScaleTo::create(0.35f, 0.f)));
  if (handle) handle->setCoin();
}

// The jolts come at 0.1, 1.0 and 1.9 seconds, and the capsule appears at 2.5, on a timer of its
// own started alongside them.
void page_18::Gatcha() {
  runAction(page_content::delayed(2.5f, [this] { shoGatcha(); }));
  auto jolt = [this] { return engine::CallFunc::create([this] { shakeBall(); }); };
  runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), jolt(),
                                     engine::DelayTime::create(0.9f), jolt(),
                                     engine::DelayTime::create(0.9f), jolt()));
}

void page_18::shakeBall() {
  for (int slot = 0; slot < kJoltedCapsules; ++slot) {
    if (capsuleSlots[slot]) pushBall(capsuleSlots[slot]);
  }
}

// y is drawn from 10 to 20, so each push goes upwards, while x may go either way. A draw of x = 5
// and y = 15 gives (50, 150), and the two pushes add up to (100, 300).
void page_18::pushBall(engine::Sprite* capsule) {
  UniformDraw draw;
  const int x = draw(-20, 20);
  const int y = draw(10, 20);
  engine::PhysicsBody* body = engine::getPhysicsBody(capsule);
  if (!body) return;
  const engine::Vec2 impulse(10.f * static_cast<float>(x), 10.f * static_cast<float>(y));
  for (int i = 0; i < kPushes; ++i) body->applyImpulse(impulse, engine::Vec2::ZERO);
}

void page_18::shoGatcha() {
  play("snd/page_18/vim.mp3");
  // Takes away the capsule of the last round, which openGatcha only hid.
  page_content::removeAndForget(shownCapsule);
  shownCapsule = engine::Sprite::create(numbered(kCapsulePicture, std::rand() % kColours + 1));
  if (!shownCapsule) return;
  shownCapsule->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
  addChild(shownCapsule, 30);
  shownCapsule->runAction(
      engine::Sequence::create(engine::DelayTime::create(0.f), page_18_toy::pop(1.5f, 1.5f)));
}

void page_18::openGatcha() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  play("snd/page_7/page7_boom2.mp3");
  // Drawn once and passed on, so the sound and the toy are of the same kind, from 1 to kKindCount.
  const int kind = std::rand() % page_18_toy::kKindCount + 1;
  play(page_18_toy::kindSound(kind));
  if (shownCapsule) shownCapsule->setVisible(false);
  if (engine::ParticleSystem* burst =
          engine::ParticleSystem::create("img/page/page_7/page_7_particle.plist")) {
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(W / 2.f, H / 2.f);
    burst->setScale(1.f);
    addChild(burst, 15);
  }
  struct Half {
    const char* picture;
    float dx;
  };
  // One half starts 100 to the right and the other 100 to the left; each removes itself after a
  // second, so no pointer is kept.
  for (const Half& half : {Half{"img/page/page_18/page18_got1_2.png", 100.f},
                           Half{"img/page/page_18/page18_got1_3.png", -100.f}}) {
    engine::Sprite* piece = engine::Sprite::create(half.picture);
    if (!piece) continue;
    piece->setPosition(W / 2.f + half.dx, H / 2.f);
    addChild(piece, 30);
    piece->runAction(
        engine::Sequence::create(engine::DelayTime::create(1.f), engine::RemoveSelf::create()));
  }
  if (page_18_toy* toy = page_18_toy::gameWithName("", kind, drawingPath)) {
    toy->setPosition(W / 2.f, H / 2.f);
    addChild(toy, 40);
  }
  if (coinSprite) {
    // Shrunk to nothing before it is moved to its new place at the right. The coin returns after
    // 3.5 seconds, passes through four scales in 0.3 seconds and settles at 0.4; until then the
    // running sequence keeps it from being touched.
    coinSprite->setScale(0.f);
    coinSprite->setPosition(W - 80.f, 210.f);
    coinSprite->runAction(engine::Sequence::create(
        engine::DelayTime::create(3.5f), engine::ScaleTo::create(0.1f, 0.7f, 0.5f),
        engine::ScaleTo::create(0.1f, 0.4f, 0.6f), engine::ScaleTo::create(0.05f, 0.4f, 0.2f),
        engine::ScaleTo::create(0.05f, 0.4f, 0.4f)));
  }
}
