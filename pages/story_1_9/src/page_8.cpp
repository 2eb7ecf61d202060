/*
 * Plays a fishing game driven by status, which timers and taps advance in turn. The raft sails in,
 * setStatus1 starts a cast and setStatus2 opens the wait for a pull 3 seconds later. Taps on the
 * raft then pull the line until landCatch shows one of two fisher pictures, and a further tap
 * starts the next cast. The fisher pictures are children of the raft and the drawing hangs from
 * one of them, so they move, show and hide together with their parent.
 */
#include "story_1_9/page_8.h"

#include <cstdlib>
#include <string>

#include "engine/actions/Animate.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "story_1_9/PageContent.h"

namespace {

constexpr float kCastRest = 3.f;  // from the start of a cast to the wait for a pull
constexpr int kCatchPulls = 3;    // counted pulls in state 3 that land the catch

void playPull() {
  // rand() % 3 gives 0 to 2, so the sound number runs from 1 to 3.
  page_content::playNumbered("snd/page_8/pull_%d.mp3", std::rand() % 3 + 1);
}

}  // namespace

page_8::page_8() : page_frame(8) {}

page_8* page_8::create() {
  return engine::createAutoreleased<page_8>();
}

engine::Scene* page_8::createScene() {
  return sceneFor(create());
}

page_8* page_8::sharedpage_8() {
  return static_cast<page_8*>(livePage(8));
}

void page_8::setStartState() {
  pullCount = 0;
}

void page_8::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  birdSound();
  status = kArriving;

  using page_content::addPicture;
  background = addPicture(this, "img/page/page_8/page8_bg.png", {W / 2.f, H / 2.f}, 1);
  wave = addPicture(this, "img/page/page_8/page8_wave.png", {W / 2.f, H / 2.f - 290.f}, 11);
  if (wave) {
    // The two moves cancel out (10 down, 10 up), so the wave does not drift however long the loop
    // runs.
    wave->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveBy::create(1.5f, engine::Vec2(0.f, -10.f)),
                                 engine::MoveBy::create(2.5f, engine::Vec2(0.f, 10.f)))));
  }
  raftSprite = addPicture(this, "img/page/page_8/page8_raft.png", {W + 500.f, H / 2.f - 10.f}, 10);
  if (raftSprite) {
    // Children are placed from the raft's lower left corner, so half its width centres them on it.
    const float mid = raftSprite->getContentSize().width / 2.f;
    fisherPulling = addPicture(raftSprite, "img/page/page_8/page8_fishing1.png", {mid, 170.f}, 11);
    fisherWithDrawing =
        addPicture(raftSprite, "img/page/page_8/page8_fishing6.png", {mid, 290.f}, 12);
    fisherWithOther =
        addPicture(raftSprite, "img/page/page_8/page8_fishing5.png", {mid, 290.f}, 12);
    if (fisherWithDrawing) fisherWithDrawing->setVisible(false);
    if (fisherWithOther) fisherWithOther->setVisible(false);
    // Lasts as long as kCastRest, so the first cast falls due on arrival. With a longer sail the
    // bobbing would begin while the raft is still moving in.
    engine::Action* sail = engine::MoveTo::create(3.f, engine::Vec2(W / 2.f, H / 2.f - 10.f));
    sail->setTag(kSailTag);
    raftSprite->runAction(sail);
  }
  runAction(page_content::delayed(kCastRest, [this] { setStatus1(); }));

  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
      "img/page/page_8/page_8_ani.plist");
  waitAnim = page_content::sheetAnimation(
      {"page8_fishing2.png", "page8_fishing3.png", "page8_fishing2.png"}, 0.2f, false);
  pullAnim = page_content::sheetAnimation(
      {"page8_fishing3.png", "page8_fishing4.png", "page8_fishing3.png"}, 0.2f, false);
  // Both animations are run again in later casts, after pull() has stopped the actions that used
  // them.
  keepAnimation(waitAnim);
  keepAnimation(pullAnim);
  createObj();
}

void page_8::createObj() {
  // The drawing needs this fisher as its parent. Without either, the game still runs and landCatch
  // leaves the drawing out.
  if (!fisherWithDrawing) return;
  const std::string drawingPath = page_content::existingDrawingPath();
  if (drawingPath.empty()) return;
  drawingSprite =
      page_content::addPicture(fisherWithDrawing, drawingPath.c_str(), {340.f, 330.f}, 11);
  if (!drawingSprite) return;
  page_content::setSide(drawingSprite, 400.f);
  // Hanging from the line by its top edge, swinging.
  drawingSprite->setAnchorPoint(engine::Vec2(0.5f, 1.f));
  // The swing turns 20 degrees one way and back, so the drawing hangs straight again after each
  // round.
  drawingSprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::RotateBy::create(0.15f, -20.f), engine::RotateBy::create(0.15f, 20.f))));
}

void page_8::birdSound() {
  page_content::playNumbered("snd/page_8/seagull_%d.mp3", std::rand() % 2 + 1);
  // Each call books the next, so one start is enough; a second start would add a second chain of
  // cries.
  runAction(page_content::delayed(9.f, [this] { birdSound(); }));
}

// Starts a cast, both after the sail-in and after a catch. Taps have no effect while kResting, so
// they cannot book a second setStatus2 during the wait.
void page_8::setStatus1() {
  status = kResting;
  pullCount = 0;
  engine::AudioEngine::getInstance()->playEffect("snd/page_8/voice_3.mp3");
  // The first cast comes in the very frame the raft arrives, but the page's actions step before
  // the raft's, so the sail-in still counts as running then: look for the bobbing instead.
  if (raftSprite && !raftSprite->getActionByTag(kBobTag)) {
    engine::Action* bob = engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveBy::create(1.f, engine::Vec2(0.f, 15.f)),
                                 engine::MoveBy::create(2.f, engine::Vec2(0.f, -15.f))));
    bob->setTag(kBobTag);
    raftSprite->runAction(bob);
  }
  runAction(page_content::delayed(kCastRest, [this] { setStatus2(); }));
}

void page_8::setStatus2() {
  status = kWaiting;
  playPull();
  if (fisherPulling && waitAnim) {
    // Loops until the first pull() stops it. A tap counts as a pull in kPulling only when no
    // action runs, so this loop has to be gone by then.
    fisherPulling->runAction(engine::RepeatForever::create(
        engine::Sequence::create(waitAnim, engine::DelayTime::create(2.f))));
  }
}

void page_8::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (touches.empty()) return;
  // After a catch a tap anywhere will do, as this comes before the test against the raft.
  if (status == kCaught) {
    setStatus1();
    if (fisherPulling) fisherPulling->setVisible(true);
    if (fisherWithDrawing) fisherWithDrawing->setVisible(false);
    if (fisherWithOther) fisherWithOther->setVisible(false);
    return;
  }
  if (!raftSprite || !fisherPulling) return;
  const engine::Vec2 p = convertTouchToNodeSpace(touches.front());
  if (!raftSprite->getBoundingBox().containsPoint(p)) return;
  // This first pull opens the fight and is not counted. With kCatchPulls at 3, the catch lands on
  // the fourth accepted tap: one here and three below.
  if (status == kWaiting) {
    engine::log("awake::onTouchesBegan status == 2");
    status = kPulling;
    playPull();
    pull();
  } else if (status == kPulling && fisherPulling->getNumberOfRunningActions() == 0) {
    engine::log("awake::onTouchesBegan status == 3");
    pull();
    ++pullCount;
    if (pullCount < kCatchPulls) {
      playPull();
    } else {
      status = kCaught;
      landCatch();
    }
  }
}

// Needs a non-null fisherPulling, which onTouchesBegan has checked before either call.
void page_8::pull() {
  fisherPulling->stopAllActions();
  if (pullAnim) fisherPulling->runAction(pullAnim);
}

// Picks one of four outcomes; three show the drawing at different heights and sizes, the fourth
// shows the other fisher.
void page_8::landCatch() {
  struct Catch {
    const char* voice;
    bool drawing;
    float y, side;
  };
  // The zeros in the last row are not read, because its drawing flag is false.
  static constexpr Catch kCatches[4] = {
      {"snd/page_8/voice_2.mp3", true, 300.f, 200.f},
      {"snd/page_8/voice_2.mp3", true, 280.f, 50.f},
      {"snd/page_8/voice_2.mp3", true, 330.f, 400.f},
      {"snd/page_8/voice_4.mp3", false, 0.f, 0.f},
  };
  const Catch& c = kCatches[std::rand() % 4];
  engine::AudioEngine::getInstance()->playEffect(c.voice);
  fisherPulling->setVisible(false);
  engine::Sprite* shown = c.drawing ? fisherWithDrawing : fisherWithOther;
  if (shown) shown->setVisible(true);
  if (c.drawing && drawingSprite) {
    // The anchor is the drawing's top edge, so y is where it hangs from. The second row, with y
    // 280 and side 50, reaches from 280 down to 230.
    drawingSprite->setPosition(340.f, c.y);
    page_content::setSide(drawingSprite, c.side);
  }
}
