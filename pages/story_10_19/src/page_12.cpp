/*
 * Runs a climbing game: each touch makes the boy hop to the touched side while the map sinks under
 * him, until he reaches the land near the top. The boy, goal marker, clouds and puffs are children
 * of mapLayer, so their positions are map coordinates and stay comparable while the map moves.
 * update watches for a fall, which leads to resetGame, and for the goal, which leads to setGoal
 * and 4 s later to setEnding. isWaiting, isGoal and isEnding decide what update and a touch may
 * do. In the ending the boy becomes a weightless physics body that touches push around, and onExit
 * gives the changed gravity back.
 */
#include "story_10_19/page_12.h"

#include <cstdlib>

#include "core/Management.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/Touch.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "story_10_19/PageParts.h"
#include "story_10_19/page_12_player.h"
#include "story_1_9/PageContent.h"
#include "story_1_9/UniformDraw.h"

namespace {

constexpr const char* kBoy = "img/page/page_12/boy_5.png";
constexpr const char* kFartSound = "snd/page_12/sfx_toilet_fart_%d.mp3";
// The sign of the x scale carries the direction: hop uses the positive value for left and the
// negative, mirrored one for right.
constexpr float kBoyScale = 0.7f;
constexpr uint32_t kBodyCategory = 2;
constexpr uint32_t kBodyContactTest = 1;
const engine::PhysicsMaterial kFloatMaterial(0.2f, 1.f, 0.2f);

// The world the page lives in: its own scene's, or the gallery's in cloud mode.
engine::PhysicsWorld* worldOf(const engine::Node* page) {
  // The page's own world has priority; the running scene is asked only when that lookup gives
  // null. The result can still be null, which both callers test.
  if (engine::PhysicsWorld* w = engine::PhysicsWorld::of(page)) return w;
  return engine::PhysicsWorld::of(engine::Director::getInstance()->getRunningScene());
}

engine::PhysicsBody* floatingBody(float radius) {
  engine::PhysicsBody* body =
      engine::PhysicsBody::createCircle(radius, kFloatMaterial, engine::Vec2(0.5f, 0.5f));
  body->setTag(page_content::kDrawingBodyTag);
  body->setDynamic(true);
  body->setCategoryBitmask(kBodyCategory);
  body->setContactTestBitmask(kBodyContactTest);
  return body;
}

// Runs a and then b without end. A pair of opposite moves returns to its start, while a pair in
// the same direction keeps adding up.
engine::ActionInterval* forever(engine::FiniteTimeAction* a, engine::FiniteTimeAction* b) {
  return engine::RepeatForever::create(engine::Sequence::create(a, b));
}

}  // namespace

page_12::page_12() : page_frame(12) {}

page_12* page_12::create() {
  return engine::createAutoreleased<page_12>();
}

engine::Scene* page_12::createScene() {
  return sceneFor(create());
}

page_12* page_12::sharedpage_12() {
  return static_cast<page_12*>(livePage(12));
}


engine::Vec2 page_12::startPoint() const {
  return engine::Vec2(visibleSize.width / 2.f + 300.f, 330.f);
}

// Returns null when the picture cannot be loaded. mapLayer must already exist, and the position is
// in its coordinates.
engine::Sprite* page_12::addToMap(const char* picture, const engine::Vec2& at, int z,
                                  const engine::Vec2& anchor) {
  engine::Sprite* sprite = engine::Sprite::create(picture);
  if (!sprite) return nullptr;
  sprite->setAnchorPoint(anchor);
  sprite->setPosition(at);
  mapLayer->addChild(sprite, z);
  return sprite;
}

void page_12::buildMap() {
  const float W = visibleSize.width;
  const engine::Vec2 bottom(0.5f, 0.f);
  const engine::Vec2 middle(0.5f, 0.5f);
  addToMap("img/page/page_12/back ground_1.png", {W / 2.f, -70.f}, 1, bottom);
  background = addToMap("img/page/page_12/back_1.png", {W / 2.f, 0.f}, 0, bottom);
  engine::Sprite* sky2 = addToMap("img/page/page_12/back_2.png", {W / 2.f, 0.f}, 0, bottom);
  // The sky pieces are stacked by the height of the second one: with h = 1000 they start at 0,
  // 1000, 2000, 3000 and 4000, so the pieces need equal heights to meet without gaps. If that
  // picture is missing, h is 0 and the others lie on top of one another.
  const float h = sky2 ? sky2->getContentSize().height : 0.f;
  if (sky2) sky2->setPositionY(h);
  addToMap("img/page/page_12/back_3.png", {W / 2.f, 2.f * h}, 0, bottom);
  addToMap("img/page/page_12/back_4.png", {W / 2.f, 3.f * h}, 0, bottom);
  addToMap("img/page/page_12/back_5.png", {W / 2.f, 4.f * h}, 0, bottom);
  engine::Sprite* cloud1 =
      addToMap("img/page/page_12/back ground_2_cloud_1.png", {-200.f, 700.f}, 10, middle);
  engine::Sprite* cloud2 =
      addToMap("img/page/page_12/back ground_2_cloud_2.png", {W + 200.f, 1200.f}, 10, middle);
  engine::Sprite* cloud3 =
      addToMap("img/page/page_12/back ground_2_cloud_3.png", {-600.f, 1700.f}, 10, middle);
  addToMap("img/page/page_12/back ground_4.png", {W / 2.f, 2760.f}, 10, middle);
  land = addToMap("img/page/page_12/land.png", {W / 2.f - 300.f, 2200.f}, 4, middle);
  if (land) land->setScale(kBoyScale);
  goalMarker = addToMap("img/page/page_12/dummy.png", {W / 2.f - 300.f, 2250.f}, 5, middle);
  // Transparent rather than removed, because update tests its bounding box against the boy's to
  // detect the goal.
  if (goalMarker) goalMarker->setOpacity(0);
  player = page_12_player::gameWithName(kBoy);
  if (player) {
    player->setPosition(startPoint());
    player->setScale(kBoyScale);
    mapLayer->addChild(player, 5);
  }

  // Builds a new move on each call, as each step of a sequence needs an action of its own.
  auto drift = [](float seconds, float dx) {
    return engine::MoveBy::create(seconds, engine::Vec2(dx, 0.f));
  };
  if (cloud1) cloud1->runAction(forever(drift(15.f, 1500.f), drift(15.f, -1500.f)));
  if (cloud2) cloud2->runAction(forever(drift(25.f, -1500.f), drift(25.f, 1500.f)));
  // Both of cloud 3's steps go right: it drifts off for good.
  if (cloud3) cloud3->runAction(forever(drift(25.f, 1800.f), drift(25.f, 1800.f)));
}

void page_12::createBG() {
  // Keeps update idle until the first touch, so nothing is judged before the boy has moved.
  isWaiting = true;
  mapLayer = engine::Layer::create();
  addChild(mapLayer, 1);
  buildMap();

  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
      "img/page/page_12/page12_ani.plist");
  jumpAnim = page_content::sheetAnimation("boy_%d.png", {3, 4}, 0.15f, true);
  fallAnim = page_content::sheetAnimation("boy_%d.png", {6, 7}, 0.15f, true);
  standAnim = page_content::sheetAnimation("boy_%d.png", {5}, 0.15f, false);
  floatAnim = page_content::sheetAnimation("boy_%d.png", {8, 9}, 0.15f, false);
  birdAnim = page_content::sheetAnimation("bird_%d.png", {1, 2}, 0.1f, false);
  for (engine::Animate* a : {jumpAnim, fallAnim, standAnim, floatAnim, birdAnim}) {
    keepAnimation(a);
  }

  const float W = visibleSize.width;
  bird = addToMap("img/page/page_12/bird_1.png", {W + 200.f, 1500.f}, 8, {0.5f, 0.5f});
  if (bird) {
    // 0.7 while it first flies left, 0.5 from its first turn on.
    bird->setScale(0.7f, 0.7f);
    if (birdAnim) bird->runAction(engine::RepeatForever::create(birdAnim->clone()));
    // One round takes 12 s: 4 s out, 2 s of rest, 4 s back, 2 s of rest. The moves of -1800 and
    // 1800 cancel out, so each round starts at W + 200 again, and the zero-length scales turn the
    // bird between flights.
    bird->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(4.f, engine::Vec2(-1800.f, 0.f)), engine::DelayTime::create(2.f),
        engine::ScaleTo::create(0.f, -0.5f, 0.5f),
        engine::MoveBy::create(4.f, engine::Vec2(1800.f, 0.f)),
        engine::ScaleTo::create(0.f, 0.5f, 0.5f), engine::DelayTime::create(2.f))));
  }
  isGoal = false;
  isEnding = false;
  createObj();
  scheduleUpdate();

  const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
  edgeNode = engine::Node::create();
  // The walls belong to the page and not to mapLayer, so they frame the visible area however far
  // the map has moved.
  edgeNode->setPosition(origin.x + visibleSize.width / 2.f, origin.y + visibleSize.height / 2.f);
  engine::setPhysicsBody(edgeNode, engine::PhysicsBody::createEdgeBox(
                                       visibleSize, engine::PhysicsMaterial(1.f, 0.6f, 0.1f), 1.f));
  addChild(edgeNode, 0);
}

void page_12::createObj() {
  drawingPath = drawingPathFor(Management::sharedManagement()->openMode);
}

void page_12::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  // Touches are ignored from reaching the goal until setEnding, so a hop cannot disturb the ride
  // up.
  if (touches.empty() || isGoal) return;
  isWaiting = false;
  if (isEnding) {
    FartGravity();
    if (player) {
      player->stopAllActions();
      if (floatAnim) player->runAction(floatAnim->clone());
    }
    return;
  }
  const engine::Vec2 p = convertToNodeSpace(touches[0]->getLocation());
  // The page's middle divides the sides: with a width of 800, a touch at 401 hops right and one at
  // 400 hops left.
  hop(p.x > visibleSize.width / 2.f);
}

void page_12::hop(bool right) {
  if (!player) return;
  if (player->playState == 0) player->playState = 1;
  createFart(right ? 1 : 2);
  // Ends the previous jump and its fall animation, so quick touches chain hops from wherever the
  // boy is in the air.
  player->stopAllActions();
  player->setScale(right ? -kBoyScale : kBoyScale, kBoyScale);
  player->isFalling = 0;
  std::vector<engine::FiniteTimeAction*> jump;
  if (jumpAnim) jump.push_back(jumpAnim->clone());
  // Queued behind the jump animation; without that animation it follows at once.
  jump.push_back(engine::CallFunc::create([this] { setFallAni(); }));
  player->runAction(engine::Sequence::create(jump));

  const float W = visibleSize.width;
  const float x = player->getPositionX();
  const bool atSide = right ? x >= W - 100.f : x <= 100.f;
  // Near an edge the hop goes straight up. With W = 800 a right hop from 699 still moves 70 to
  // 769, but from 700 it moves 0.
  const float dx = atSide ? 0.f : (right ? 70.f : -70.f);
  if (player->getPositionY() < kTopHopY) {
    if (mapLayer->getPositionY() > kLowestMapY) {
      // A completed hop raises the boy 70 on the map while the map sinks 80, so he ends 10 lower
      // on the screen. Once the map has reached kLowestMapY it stays put and he climbs the screen
      // instead.
      mapLayer->runAction(engine::MoveBy::create(0.45f, engine::Vec2(0.f, -80.f)));
    }
    player->runAction(engine::JumpBy::create(0.45f, engine::Vec2(dx, 70.f), 100.f, 1));
  } else {
    // From kTopHopY upwards a hop moves only sideways and gains no height.
    player->runAction(engine::JumpBy::create(0.45f, engine::Vec2(dx, 0.f), 0.f, 1));
  }
}

void page_12::createFart(int side) {
  if (engine::Sprite* puff = page_parts::drawingCopy(drawingPath)) {
    const engine::Vec2 p = player ? player->getPosition() : startPoint();
    const bool right = side == 1;
    // The puff starts beside the boy and flies down to the side opposite the hop: for a right hop
    // from x + 20 to x - 80.
    puff->setPosition(p.x + (right ? 20.f : -20.f), p.y + 80.f);
    puff->setOpacity(0);
    puff->setScale(0.f);
    mapLayer->addChild(puff, 4);
    engine::FiniteTimeAction* grow =
        right ? engine::ScaleTo::create(0.35f, -0.5f, 0.5f) : engine::ScaleTo::create(0.35f, 0.5f);
    // Grows and fades in for 0.35 s, fades out for 0.3 s and then removes itself, so puffs do not
    // pile up on the map.
    puff->runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::MoveBy::create(0.35f, engine::Vec2(right ? -100.f : 100.f, -100.f)),
            engine::FadeIn::create(0.35f), grow),
        engine::FadeOut::create(0.3f), engine::RemoveSelf::create()));
  }
  page_content::playNumbered(kFartSound, std::rand() % 3 + 1);
}

void page_12::setFallAni() {
  if (!player) return;
  player->isFalling = 1;
  // Repeats until a later stopAllActions, which hop, resetGame and setGoal each call before
  // starting something new.
  if (fallAnim) player->runAction(engine::RepeatForever::create(fallAnim->clone()));
}

void page_12::update(float) {
  if (isWaiting || isGoal || !player) return;
  // Adding the map's offset gives the boy's height on the screen, so this is true when he is more
  // than 100 below the page's bottom. With the map at -80 the limit is -20 on the map.
  if (player->getPositionY() < -(mapLayer->getPositionY() + 100.f)) {
    engine::log("out");
    // Set before the reset, so update rests until the next touch starts a new try.
    isWaiting = true;
    resetGame();
    return;
  }
  if (goalMarker && goalMarker->getBoundingBox().intersectsRect(player->getBoundingBox())) {
    setGoal();
  }
}

void page_12::resetGame() {
  if (!player) return;
  player->stopAllActions();
  player->setScale(kBoyScale, kBoyScale);
  if (standAnim) player->runAction(standAnim->clone());
  mapLayer->setPositionY(0.f);
  player->playState = 0;
  player->setPosition(startPoint());
  player->setScale(kBoyScale);
}

void page_12::setGoal() {
  const float W = visibleSize.width;
  page_content::mascotVoice();
  // The 4 s match the ride below: 1 s of delay and 3 s of movement.
  runAction(engine::Sequence::create(engine::DelayTime::create(4.f),
                                     engine::CallFunc::create([this] { setEnding(); })));
  // Stops update from reaching setGoal again while the marker and the boy still overlap.
  isGoal = true;
  player->playState = 0;
  player->stopAllActions();
  if (standAnim) player->runAction(standAnim->clone());
  player->setScale(-kBoyScale, kBoyScale);
  player->runAction(engine::Sequence::create(engine::ScaleTo::create(0.15f, -0.8f, 0.8f),
                                             engine::ScaleTo::create(0.15f, -0.7f, 0.7f)));
  player->setPosition(W / 2.f - 300.f, 2310.f);
  // Makes a separate action for the boy and for the land, so both rise in step and he stays 110
  // above its centre.
  auto rise = [] {
    return engine::Sequence::create(engine::DelayTime::create(1.f),
                                    engine::MoveBy::create(3.f, engine::Vec2(0.f, 1200.f)));
  };
  player->runAction(rise());
  if (land) land->runAction(rise());
  // The boy rises to 2310 + 1200 = 3510 while the map goes to -3000, which leaves him at 510 on
  // the screen.
  mapLayer->runAction(engine::Sequence::create(
      engine::DelayTime::create(1.f), engine::MoveTo::create(3.f, engine::Vec2(0.f, -3000.f))));
}

void page_12::setEnding() {
  if (engine::PhysicsWorld* world = worldOf(this)) {
    // Saved only the first time; a repeated call would otherwise store the zero gravity set below
    // and lose the real one.
    if (!gravityTaken_) gravityBefore_ = world->getGravity();
    gravityTaken_ = true;
    world->setGravity(engine::Vec2(0.f, 0.f));
  }
  // The zero delay puts the first push off until the page's actions are next stepped. By then the
  // boy has been replaced below and has the body that FartGravity pushes.
  runAction(engine::Sequence::create(engine::DelayTime::create(0.f),
                                     engine::CallFunc::create([this] { FartGravity(); })));
  isEnding = true;
  isGoal = false;
  // Read before the old boy is removed, so the new one appears in the same place.
  const engine::Vec2 at = player ? player->getPosition() : startPoint();
  if (land) {
    // The land ends its ride at 3400; 1200 lower, with the map at -3000, puts it at -800, out of
    // view.
    land->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.f), engine::MoveBy::create(3.f, engine::Vec2(0.f, -1200.f))));
  }
  if (player) player->removeFromParentAndCleanup(true);
  player = page_12_player::gameWithName(kBoy);
  if (!player) return;
  player->setPosition(at);
  player->setScale(-kBoyScale, kBoyScale);
  engine::setPhysicsBody(player, floatingBody(80.f));
  mapLayer->addChild(player, 5);
  if (floatAnim) player->runAction(floatAnim->clone());
}

void page_12::FartGravity() {
  if (!player) return;
  UniformDraw draw;
  const int a = draw(-4, 4);
  const int vx = draw(-500, 500);
  const int vy = draw(-500, 500);
  // Without a body this push is skipped, but the puff and the sound still follow.
  if (engine::PhysicsBody* body = engine::getPhysicsBody(player)) {
    body->setAngularVelocity(static_cast<float>(a));
    body->setVelocity(engine::Vec2(static_cast<float>(vx), static_cast<float>(vy)));
  }
  if (engine::Sprite* puff = page_parts::drawingCopy(drawingPath)) {
    puff->setPosition(player->getPositionX() - 20.f, player->getPositionY() + 80.f);
    engine::PhysicsBody* body = floatingBody(60.f);
    engine::setPhysicsBody(puff, body);
    mapLayer->addChild(puff, 4);
    puff->setOpacity(0);
    puff->setScale(0.7f);
    // The puff flies opposite to the boy: a push of (300, -200) sends it off with (-300, 200).
    body->setVelocity(engine::Vec2(static_cast<float>(-vx), static_cast<float>(-vy)));
    puff->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeIn::create(0.35f), engine::DelayTime::create(3.f)),
        engine::FadeOut::create(1.f), engine::RemoveSelf::create()));
  }
  page_content::playNumbered(kFartSound, std::rand() % 3 + 1);
}

void page_12::onExit() {
  // The ending takes gravity away from the world it runs in, which is the gallery's when the
  // page lies above a gallery list: give it back before the page goes.
  if (gravityTaken_) {
    // Done ahead of page_frame::onExit, while the page is still in its scene and worldOf can find
    // the world through it.
    if (engine::PhysicsWorld* world = worldOf(this)) world->setGravity(gravityBefore_);
    gravityTaken_ = false;
  }
  page_frame::onExit();
}
