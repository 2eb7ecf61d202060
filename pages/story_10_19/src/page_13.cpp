/*
 * Runs a feeding game in which a monkey chews, grows full and is swapped for a fat one that sounds
 * when touched. createBG sets up both monkeys, three minions and the plates, with the fat monkey
 * and the minions hidden. eatPoint is the shared state: setEatPoint raises it and makes the swap,
 * while setEat and setNormal choose the chew and the resting face from it. setEat and playFull
 * share effectId, so a new sound cuts off the last.
 */
#include "story_10_19/page_13.h"

#include <cstdlib>

#include "core/Management.h"
#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "story_10_19/page_13_plate.h"
#include "story_1_9/PageContent.h"

namespace {

constexpr float kMonkeyScale = 0.7f;
constexpr int kChewsWithFirstFace = 4;  // up to this eat point the first chew is used
// The mouth stays visible after a chew only from eat point 6 on. At exactly 5 the second chew is
// already used, but the mouth is still hidden afterwards.
constexpr int kFaceStaysAbove = 5;

}  // namespace

page_13::page_13() : page_frame(13) {}

page_13* page_13::create() {
  return engine::createAutoreleased<page_13>();
}

engine::Scene* page_13::createScene() {
  return sceneFor(create());
}

page_13* page_13::sharedpage_13() {
  return static_cast<page_13*>(livePage(13));
}


float page_13::minionX(int kind) const {
  // Kind 2 is in the middle and its neighbours are 350 away: kind 1 gives W/2 - 350 and kind 3
  // gives W/2 + 350. Plates and minions both use this, so equal kinds share a column.
  return visibleSize.width / 2.f + 350.f * static_cast<float>(kind - 2);
}

void page_13::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  eatPoint = 0;
  background = engine::Sprite::create("img/page/common/page_bg.png");
  if (background) {
    background->setPosition(W / 2.f, H / 2.f);
    addChild(background, 0);
  }
  if (engine::Sprite* scene = engine::Sprite::create("img/page/page_13/back.png")) {
    scene->setPosition(W / 2.f, H / 2.f - 200.f);
    addChild(scene, 1);
  }
  monkey = engine::Sprite::create("img/page/page_13/monky_1.png");
  if (monkey) {
    monkey->setPosition(W / 2.f, H / 2.f + 100.f);
    addChild(monkey, 5);
    monkeyMouth = engine::Sprite::create("img/page/page_13/monky_2.png");
    if (monkeyMouth) {
      // In the monkey's own unscaled coordinates. As its child the mouth also takes the 0.7 scale
      // and disappears with the monkey when the fat one is shown.
      monkeyMouth->setPosition(217.f, 471.f);
      monkey->addChild(monkeyMouth, 4);
      monkeyMouth->setVisible(false);
    }
    monkey->setScale(kMonkeyScale);
  }
  fatMonkey = engine::Sprite::create("img/page/page_13/monky_5.png");
  if (fatMonkey) {
    fatMonkey->setPosition(W / 2.f, H / 2.f + 100.f);
    addChild(fatMonkey, 5);
    fatMonkey->setVisible(false);
    fatMonkey->setScale(kMonkeyScale);
  }

  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
      "img/page/page_13/page13_ani.plist");
  chewAnimate = page_content::sheetAnimation("monky_%d.png", {3, 4}, 0.15f, true);
  fullChewAnimate = page_content::sheetAnimation("monky_%d.png", {3, 2}, 0.15f, false);
  keepAnimation(chewAnimate);
  keepAnimation(fullChewAnimate);
  for (engine::Animate*& minion : minionAnimates) {
    minion = page_content::sheetAnimation("animal_%d.png", {1, 2}, 0.15f, true);
    keepAnimation(minion);
  }
  createObj();

  for (int kind = page_13_plate::kApple; kind <= page_13_plate::kWatermelon; ++kind) {
    page_13_plate* plate = page_13_plate::gameWithName("img/page/page_13/plate.png");
    if (!plate) continue;
    plate->setPosition(minionX(kind), 150.f);
    addChild(plate, 5);
    plate->fruitKind = kind;
    plate->createFruit();
  }
  for (int kind = 1; kind <= 3; ++kind) {
    engine::Sprite* minion = engine::Sprite::create("img/page/page_13/animal_1.png");
    // Stored even when null, so a missing picture leaves an empty slot that the later loops skip.
    minions[kind - 1] = minion;
    if (!minion) continue;
    minion->setPosition(minionX(kind), H / 2.f - 650.f);
    minion->setScale(1.5f);
    addChild(minion, 10);
  }
  for (engine::Sprite* minion : minions) {
    if (minion) minion->setVisible(false);
  }
}

void page_13::createObj() {
  drawingPath = drawingPathFor(Management::sharedManagement()->openMode);
}

void page_13::setEat() {
  if (monkeyMouth) {
    // Drops an unfinished chew together with its pending setNormal, which would otherwise hide the
    // mouth in the middle of the new chew.
    monkeyMouth->stopAllActions();
    monkeyMouth->setVisible(true);
    engine::Animate* chew = eatPoint <= kChewsWithFirstFace ? chewAnimate : fullChewAnimate;
    std::vector<engine::FiniteTimeAction*> steps;
    if (chew) {
      steps.push_back(chew->clone());
      steps.push_back(chew->clone());
    }
    // setNormal reads eatPoint when the chew ends, so a point added in the meantime already
    // counts.
    steps.push_back(engine::CallFunc::create([this] { setNormal(); }));
    monkeyMouth->runAction(engine::Sequence::create(steps));
  }
  engine::AudioEngine::getInstance()->stopEffect(effectId);
  effectId = page_content::playNumbered("snd/page_13/eat_%d.mp3", std::rand() % 3 + 1);
}

void page_13::setNormal() {
  if (monkeyMouth) monkeyMouth->setVisible(eatPoint > kFaceStaysAbove);
}

void page_13::setEatPoint() {
  ++eatPoint;
  // The test for equality makes the swap happen once, while eatPoint goes on counting past
  // kFullAt.
  if (eatPoint != kFullAt) return;
  if (monkey) monkey->setVisible(false);
  if (fatMonkey) fatMonkey->setVisible(true);
}

void page_13::minionset(int kind) {
  const float H = visibleSize.height;
  page_content::mascotVoice();
  for (engine::Sprite* minion : minions) {
    if (minion) minion->setVisible(true);
  }
  // A kind outside 1 to 3 still plays the voice and shows the minions, but none of them jumps up.
  if (kind < 1 || kind > 3 || !minions[kind - 1]) return;
  engine::Sprite* minion = minions[kind - 1];
  const float x = minionX(kind);
  // A call during a jump starts over from the current position. The moves below have absolute
  // targets, so the minion still returns to its resting height.
  minion->stopAllActions();
  if (engine::Animate* wave = minionAnimates[kind - 1]) {
    minion->runAction(engine::RepeatForever::create(wave->clone()));
  }
  // The minion rises 400 in 0.35 s, waits 0.4 s and drops back in 0.15 s, 0.9 s in all. The wave
  // runs beside it and goes on after the drop.
  minion->runAction(
      engine::Sequence::create(engine::MoveTo::create(0.35f, engine::Vec2(x, H / 2.f - 250.f)),
                               engine::DelayTime::create(0.4f),
                               engine::MoveTo::create(0.15f, engine::Vec2(x, H / 2.f - 650.f))));
}

void page_13::playFull() {
  engine::AudioEngine::getInstance()->stopEffect(effectId);
  effectId = page_content::playNumbered("snd/page_13/full_%d.mp3", std::rand() % 2 + 1);
}

void page_13::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  // The fat monkey becomes visible only at kFullAt, so touches before that do nothing here.
  if (touches.empty() || !fatMonkey || !fatMonkey->isVisible()) return;
  const engine::Vec2 p = convertToNodeSpace(touches[0]->getLocation());
  if (fatMonkey->getBoundingBox().containsPoint(p)) playFull();
}
