/*
 * Hangs copies of the drawing in a tree as fruits, each with a physics body that gravity ignores
 * until the fruit has been touched often enough. The fruits count their touches and call back:
 * dropObj() turns gravity on, shakes the tree and throws leaves, and removeObj() counts a fruit
 * that has left the screen. When the count reaches kFruitCount, the page waits 2 s and hangs a new
 * set. Without a drawing there are no fruits, and just the background and the tree show.
 */
#include "story_1_9/page_1.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "story_1_9/PageContent.h"
#include "story_1_9/UniformDraw.h"
#include "story_1_9/obj_n.h"

namespace {

constexpr float kFruitSize = 110.f;       // a fruit's shown width and height in points
constexpr float kThudSpeed = -90.f;       // vertical speed below which a contact thuds
constexpr float kHangingMass = 999999.f;  // hangs still until released
constexpr float kFallingMass = 10.f;
// Serves as both category and contact test mask, so two fruits that touch are reported to
// onContactBegin().
constexpr uint32_t kFruitMask = 4;

}  // namespace

// Offsets from the centre of the screen with y growing upwards, so {300, -200} hangs at the lower
// right.
const std::array<engine::Vec2, page_1::kFruitCount> page_1::fruitStarts = {{
    {100.f, 270.f},
    {170.f, 140.f},
    {300.f, -200.f},
    {30.f, -30.f},
    {220.f, -60.f},
    {-140.f, 180.f},
    {-190.f, -110.f},
    {-280.f, -240.f},
    {-50.f, 100.f},
    {-240.f, 90.f},
}};

page_1::page_1() : page_frame(1) {}

page_1* page_1::create() {
  return engine::createAutoreleased<page_1>();
}

engine::Scene* page_1::createScene() {
  return sceneFor(create());
}

page_1* page_1::sharedpage_1() {
  return static_cast<page_1*>(livePage(1));
}

void page_1::setStartState() {
  removedCount = 0;
}

void page_1::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  background = engine::Sprite::create("img/page/page_1/page1_bg.png");
  if (background) {
    background->setPosition(W / 2.f, H / 2.f);
    addChild(background, 0);
  }

  // The sheet goes into the cache first, because sheetAnimation() just looks frames up there. The
  // result has to be held by keepAnimation(), as it first runs when a fruit drops.
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
      "img/page/page_1/page_1_ani.plist");
  treeShake = page_content::sheetAnimation("page1_%d.png", {1, 2, 3}, 0.15f, true);
  keepAnimation(treeShake);

  tree = engine::Sprite::create("img/page/page_1/page1_1.png");
  if (tree) {
    tree->setPosition(W / 2.f, H / 2.f);
    tree->setScale(2.f);
    addChild(tree, 0);
  }
  createObj();
}

void page_1::createObj() {
  const std::string drawingPath = page_content::existingDrawingPath();
  if (drawingPath.empty()) return;
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  for (int i = 0; i < kFruitCount; ++i) {
    obj_n* fruit = obj_n::gameWithName(drawingPath.c_str());
    fruits[i] = fruit;
    if (!fruit) continue;
    fruit->setPosition(W / 2.f + fruitStarts[i].x, H / 2.f + fruitStarts[i].y);
    page_content::setSide(fruit, kFruitSize);
    engine::PhysicsBody* body = engine::PhysicsBody::createCircle(
        105.f, engine::PhysicsMaterial(1.f, 0.6f, 0.7f), engine::Vec2(0.5f, 0.5f));
    body->setTag(page_content::kDrawingBodyTag);
    body->setDynamic(true);
    // No gravity and a huge mass keep a fruit in place even when a falling one hits it, until
    // dropObj() changes both.
    body->setGravityEnable(false);
    body->setMass(kHangingMass);
    body->setCategoryBitmask(kFruitMask);
    body->setContactTestBitmask(kFruitMask);
    engine::setPhysicsBody(fruit, body);
    addChild(fruit, 10);
  }
}

void page_1::dropObj(obj_n* fruit) {
  page_content::playNumbered("snd/sfx/sfx_leaves%d.mp3", std::rand() % 2 + 1);
  createLeaf(fruit->getPosition());
  if (engine::PhysicsBody* body = engine::getPhysicsBody(fruit)) {
    body->setGravityEnable(true);
    body->setMass(kFallingMass);
  }
  // One action object serves every drop, so it starts only while the tree is idle; a drop during
  // the shake adds no second one.
  if (tree && treeShake && tree->getNumberOfRunningActions() == 0) tree->runAction(treeShake);
}

void page_1::createLeaf(const engine::Vec2& position) {
  for (int i = 0; i < 5; ++i) {
    UniformDraw draw;  // each leaf draws from a generator of its own
    const int a = draw(-500, 500);
    const int b = draw(-800, 800);
    char picture[48];
    std::snprintf(picture, sizeof picture, "img/page/page_1/page1_leaf_%d.png",
                  std::rand() % 3 + 1);
    engine::Sprite* leaf = engine::Sprite::create(picture);
    if (!leaf) continue;
    leaf->setPosition(position);
    addChild(leaf, 5);
    // With a = 200 and b = -360 a leaf drifts 200 left and 800 down in 3 s while making one full
    // turn. It then removes itself, so the page keeps no pointer to it.
    leaf->runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::MoveBy::create(3.f, engine::Vec2(static_cast<float>(-a), -800.f)),
            engine::RotateBy::create(3.f, static_cast<float>(b))),
        engine::RemoveSelf::create()));
  }
}

void page_1::removeObj() {
  ++removedCount;
  // The test is for the exact count, so one reset is scheduled per set; the count stays full until
  // resetGame() clears it.
  if (removedCount != kFruitCount) return;
  engine::log("reset");
  runAction(page_content::delayed(2.f, [this] { resetGame(); }));
}

void page_1::resetGame() {
  removedCount = 0;
  createObj();
  page_content::mascotVoice();
}

bool page_1::onContactBegin(engine::PhysicsContact& contact) {
  engine::PhysicsBody* a = contact.getShapeA() ? contact.getShapeA()->getBody() : nullptr;
  engine::PhysicsBody* b = contact.getShapeB() ? contact.getShapeB()->getBody() : nullptr;
  if (!a || !b || a->getTag() != b->getTag()) return true;
  // Either body may be the fast one: a fruit coming down at -120 thuds, while two at -60 touch
  // silently.
  if (a->getVelocity().y < kThudSpeed || b->getVelocity().y < kThudSpeed) {
    page_content::playNumbered("snd/sfx/sil_%d.mp3", std::rand() % 7 + 1);
  }
  return true;
}
