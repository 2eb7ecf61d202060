/*
 * Runs a popcorn game whose kernels, pictures made from the saved drawing, wait above the screen
 * with their physics bodies switched off. createBG builds the scene and createObj parks the
 * kernels. Two taps on the pot take potState from idle through heating to burst; burst drops the
 * kernels and, 5 seconds later, has the accelerometer turned on, whose readings didAccelerate
 * turns into sideways gravity. outBall parks a kernel again and counts it in outCnt, and when that
 * count reaches kKernelCount, resetGame puts the pot back to idle.
 */
#include "story_1_9/page_7.h"

#include <string>

#include "engine/actions/Animate.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/Acceleration.h"
#include "engine/events/Touch.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/widgets/ParticleSystem.h"
#include "story_1_9/PageContent.h"
#include "story_1_9/page_7_obj.h"

namespace {

constexpr float kKernelSide = 110.f;  // a kernel's shown width and height in points
constexpr float kKernelRadius = 30.f;
constexpr uint32_t kKernelMask = 4;
constexpr float kFallGravity = -100.f;
// The sideways tilt is filtered, clamped to this and scaled to a sideways gravity.
constexpr float kTiltLimit = 0.2f;
// At the clamp the sideways pull is 0.2 * 1400 = 280, stronger than the fall of 100.
constexpr float kTiltGravity = 1400.f;
constexpr float kTiltKeep = 0.85f;
constexpr const char* kPotPicture = "img/page/page_7/page7_corn_burn.png";

// Does nothing when either pointer is null, so callers can pass on a picture or animation that
// failed to load.
void runForever(engine::Sprite* sprite, engine::Animate* animation) {
  if (sprite && animation) sprite->runAction(engine::RepeatForever::create(animation));
}

}  // namespace

// Parking places of the kernels: x is counted from the middle of the screen, y from its top edge
// upwards. The first entry stands 100 points right of the middle and 270 above the top. A kernel
// finds its entry again through startIndex.
const std::array<engine::Vec2, page_7::kKernelCount> page_7::popcornStarts = {{
    {100.f, 270.f},  {170.f, 120.f},  {300.f, 230.f},  {30.f, 120.f},   {220.f, 90.f},
    {-340.f, 180.f}, {-120.f, 150.f}, {-280.f, 280.f}, {-50.f, 120.f},  {-240.f, 190.f},
    {10.f, 270.f},   {20.f, 140.f},   {50.f, 300.f},   {300.f, 300.f},  {400.f, 60.f},
    {-180.f, 180.f}, {-120.f, 160.f}, {-200.f, 220.f}, {-50.f, 160.f},  {-300.f, 300.f},
    {50.f, 470.f},   {110.f, 420.f},  {30.f, 200.f},   {0.f, 570.f},    {220.f, 240.f},
    {-300.f, 380.f}, {-120.f, 400.f}, {-90.f, 250.f},  {-150.f, 200.f}, {-200.f, 310.f},
    {10.f, 370.f},   {20.f, 350.f},   {50.f, 340.f},   {300.f, 330.f},  {400.f, 120.f},
    {-180.f, 380.f}, {-120.f, 410.f}, {-200.f, 440.f}, {-50.f, 400.f},  {-300.f, 400.f},
}};

// Static, so the value outlives a page object; onEnter clears it for that reason.
float page_7::tiltX = 0.f;

page_7::page_7() : page_frame(7) {}

page_7* page_7::create() {
  return engine::createAutoreleased<page_7>();
}

engine::Scene* page_7::createScene() {
  return sceneFor(create());
}

// The cast is unchecked and relies on 7 being the number the constructor hands to page_frame.
page_7* page_7::sharedpage_7() {
  return static_cast<page_7*>(livePage(7));
}


void page_7::onEnter() {
  // A tilt filtered on an earlier opening must not steer this one's first readings.
  tiltX = 0.f;
  page_frame::onEnter();
}

// Prefers the world this page belongs to and falls back to the running scene's; the result can
// still be null, which setGravity checks.
engine::PhysicsWorld* page_7::world() const {
  if (engine::PhysicsWorld* w = engine::PhysicsWorld::of(this)) return w;
  return engine::PhysicsWorld::of(engine::Director::getInstance()->getRunningScene());
}

void page_7::setGravity(float x, float y) {
  if (engine::PhysicsWorld* w = world()) w->setGravity(engine::Vec2(x, y));
}

void page_7::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  potState = kPotIdle;
  outCnt = 0;
  engine::AudioEngine::getInstance()->playEffect("snd/page_7/page7_fire.mp3", true);

  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
      "img/page/page_7/page7_corn.plist");
  potAnim = page_content::sheetAnimation("page7_corn%d.png", {1, 2, 3}, 0.2f, true);
  potFastAnim = page_content::sheetAnimation("page7_corn_b_%d.png", {1, 2}, 0.1f, true);
  fireAnim = page_content::sheetAnimation("page7_fire%d.png", {1, 2}, 0.15f, true);
  // These animations are run more than once: potAnim, for one, starts again in resetGame after
  // burst has stopped it.
  keepAnimation(potAnim);
  keepAnimation(potFastAnim);
  keepAnimation(fireAnim);

  using page_content::addPicture;
  background = addPicture(this, "img/page/page_7/page7_corn_bg.png", {W / 2.f, H / 2.f}, 1);
  // Added after the background at the same z, so drawn above it; it burns for good.
  runForever(
      addPicture(this, "img/page/page_7/page7_fire1.png", {W / 2.f + 20.f, H / 2.f - 60.f}, 1),
      fireAnim);
  pot = addPicture(this, kPotPicture, {W / 2.f, H / 2.f + 160.f}, 10);
  runForever(pot, potAnim);
  // Same picture and place as the pot but never animated; burst and resetGame swap the two by
  // visibility alone.
  burntPot = addPicture(this, kPotPicture, {W / 2.f, H / 2.f + 160.f}, 10);
  if (burntPot) burntPot->setVisible(false);
  createObj();
}

void page_7::createObj() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  engine::Node* floor = engine::Node::create();
  floor->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  floor->setPosition(W / 2.f, 0.f);
  // The box is 10 high and centred on the bottom edge, so its top lies 5 points above it. Being
  // non-dynamic, it stays put under gravity and when hit.
  engine::PhysicsBody* floorBody = engine::PhysicsBody::createBox(engine::Size(W, 10.f));
  floorBody->setDynamic(false);
  engine::setPhysicsBody(floor, floorBody);
  addChild(floor, 0);

  const std::string drawingPath = page_content::existingDrawingPath();
  if (drawingPath.empty()) return;
  for (int i = 0; i < kKernelCount; ++i) {
    page_7_obj* kernel = page_7_obj::gameWithName(drawingPath.c_str());
    // Stored even when null, so that the slot is defined; downCorn skips such slots.
    kernels[i] = kernel;
    if (!kernel) continue;
    kernel->setPosition(W / 2.f + popcornStarts[i].x, H + popcornStarts[i].y);
    page_content::setSide(kernel, kKernelSide);
    kernel->startIndex = i;
    // 1 marks a kernel parked above the screen; downCorn sets it to 0 when it lets the kernel go.
    kernel->isOut = 1;
    engine::PhysicsBody* body = engine::PhysicsBody::createCircle(
        kKernelRadius, engine::PhysicsMaterial(0.2f, 0.4f, 0.5f), engine::Vec2(0.5f, 0.5f));
    body->setTag(page_content::kDrawingBodyTag);
    body->setDynamic(true);
    engine::setPhysicsBody(kernel, body);
    // Keeps the kernel hanging above the screen until downCorn enables the body; otherwise it
    // would start falling at once.
    body->setEnabled(false);
    // Category and contact test share one bit, so a kernel touching another kernel passes the
    // contact test.
    body->setCategoryBitmask(kKernelMask);
    body->setContactTestBitmask(kKernelMask);
    // Same z as the pots but added later, so the kernels fall in front of them.
    addChild(kernel, 10);
  }
}

void page_7::playkidssound() {
  engine::AudioEngine::getInstance()->playEffect("snd/page_7/children.mp3");
}

void page_7::downCorn() {
  for (page_7_obj* kernel : kernels) {
    if (!kernel) continue;
    if (engine::PhysicsBody* body = engine::getPhysicsBody(kernel)) body->setEnabled(true);
    kernel->isOut = 0;
  }
}

void page_7::startAccel() {
  engine::Device::setAccelerometerEnabled(true);
}

// The first tap on the pot heats it and the second bursts it. After that, taps are ignored until
// resetGame returns the state to idle.
void page_7::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (touches.empty() || !pot || potState == kPotBurst) return;
  // The pot is a child of the page, so its bounding box is in page coordinates and the touch must
  // be too.
  const engine::Vec2 p = convertTouchToNodeSpace(touches.front());
  if (!pot->getBoundingBox().containsPoint(p)) return;
  if (potState == kPotIdle) {
    page_content::mascotVoice();
    potState = kPotHeating;
    // Without this the slow loop would go on beside the fast one, both setting the pot's frame.
    pot->stopAllActions();
    runForever(pot, potFastAnim);
    return;
  }
  burst();
}

void page_7::burst() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  page_content::mascotVoice();
  // Tilt is cut off and gravity set straight down before downCorn, so the kernels drop straight
  // until startAccel runs.
  engine::Device::setAccelerometerEnabled(false);
  setGravity(0.f, kFallGravity);
  potState = kPotBurst;
  pot->stopAllActions();
  pot->setVisible(false);
  if (burntPot) burntPot->setVisible(true);
  if (engine::ParticleSystem* particle =
          engine::ParticleSystem::create("img/page/page_7/page_7_particle.plist")) {
    particle->setAutoRemoveOnFinish(true);
    particle->setPosition(W / 2.f, H / 2.f + 50.f);
    particle->setScale(1.5f);
    addChild(particle, 15);
  }
  engine::AudioEngine::getInstance()->playEffect("snd/page_7/page7_boom2.mp3");
  downCorn();
  runAction(page_content::delayed(0.5f, [this] { playkidssound(); }));
  runAction(page_content::delayed(5.f, [this] { startAccel(); }));
}

void page_7::didAccelerate(engine::Acceleration* acc, engine::Event*) {
  if (!acc) return;
  const float x = static_cast<float>(acc->x);
  // Low-pass filter: 15% new reading, 85% old value. From rest, a steady reading of 1 gives 0.15,
  // a sideways gravity of 210, and then 0.15 + 0.1275 = 0.2775, which is clamped to 0.2 and gives
  // 280.
  const float filtered = x * (1.f - kTiltKeep) + tiltX * kTiltKeep;
  // The unclamped value is kept, so a long hard tilt takes several readings to swing back.
  tiltX = filtered;
  float used = filtered;
  if (static_cast<double>(filtered) <= -kTiltLimit) {
    used = -kTiltLimit;
  } else if (static_cast<double>(filtered) >= kTiltLimit) {
    used = kTiltLimit;
  }
  setGravity(used * kTiltGravity, kFallGravity);
}

// Puts a fallen kernel back in its parking place. Gravity is straightened too, but the next
// accelerometer reading tilts it again.
void page_7::outBall(page_7_obj* kernel) {
  if (!kernel) return;
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  setGravity(0.f, kFallGravity);
  if (engine::PhysicsBody* body = engine::getPhysicsBody(kernel)) {
    body->setEnabled(false);
    // The old speed must go, or the kernel would start the next round already moving.
    body->setVelocity(engine::Vec2::ZERO);
  }
  const engine::Vec2& start = popcornStarts[static_cast<size_t>(kernel->startIndex)];
  kernel->setPosition(W / 2.f + start.x, H + start.y);
  // This counts calls and does not look at isOut, so a kernel must be handed in once per round.
  ++outCnt;
  engine::log("outCnt = %d", outCnt);
  if (outCnt == kKernelCount) resetGame();
}

// The kernels need no work here, since outBall has parked them one by one.
void page_7::resetGame() {
  engine::Device::setAccelerometerEnabled(false);
  setGravity(0.f, kFallGravity);
  outCnt = 0;
  potState = kPotIdle;
  if (pot) {
    pot->setVisible(true);
    runForever(pot, potAnim);
  }
  if (burntPot) burntPot->setVisible(false);
  page_content::mascotVoice();
}
