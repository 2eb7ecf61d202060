/*
 * Plays a feeding game in which a dinosaur eats a leaf bite by bite and one of several results
 * follows. createDino brings it in and setGameReady opens the page to touches; each accepted touch
 * chews and calls eatLeaf. The last bite closes the page again, and createResult,
 * createResultshock and createResultDino follow one another by delayed actions until resetGame
 * selects the next result and starts over. resultNumber links these steps, so it must not change
 * between createResult and the clean-up in resetGame.
 */
#include "story_10_19/page_17.h"

#include <cstdio>

#include "core/Management.h"
#include "engine/actions/Actions.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "story_10_19/PageParts.h"
#include "story_1_9/PageContent.h"
#include "story_1_9/Shake.h"

namespace {

constexpr float kHopHeight = 100.f;
constexpr float kHopStep = 0.35f;
constexpr float kHopRest = 0.75f;
// The same wait also precedes createDino, so about 3 seconds pass between a reset and the first
// possible bite.
constexpr float kReady = 1.5f;  // from the dinosaur's start until it may bite
constexpr float kStartleAfter = 0.6f;

void play(const char* sound) {
  engine::AudioEngine::getInstance()->playEffect(sound);
}

// Up and down once, as the copies of the results hop.
engine::Sequence* hop() {
  // The two moves cancel out, so a copy that repeats the hop does not drift away from its place.
  return engine::Sequence::create(engine::MoveBy::create(kHopStep, engine::Vec2(0.f, kHopHeight)),
                                  engine::MoveBy::create(kHopStep, engine::Vec2(0.f, -kHopHeight)));
}

}  // namespace

page_17::page_17() : page_frame(17) {}

page_17* page_17::create() {
  return engine::createAutoreleased<page_17>();
}

engine::Scene* page_17::createScene() {
  return sceneFor(create());
}

page_17* page_17::sharedpage_17() {
  return static_cast<page_17*>(livePage(17));
}


void page_17::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  struct Picture {
    const char* file;
    engine::Vec2 position;
    int z;
  };
  const Picture pictures[] = {
      {"img/page/common/page_bg.png", {W / 2.f, H / 2.f}, 0},
      {"img/page/page_17/page17_1.png", {W / 2.f, H / 2.f}, 1},
      {"img/page/page_17/page17_leaf1_0.png", {W / 2.f - 350.f, H / 2.f + 128.f}, 2},
  };
  for (const Picture& p : pictures) {
    engine::Sprite* sprite = engine::Sprite::create(p.file);
    if (!sprite) continue;
    sprite->setPosition(p.position);
    addChild(sprite, p.z);
    if (p.z == 0) background = sprite;
  }
  setLeaf(0);
  if (engine::Sprite* branch = engine::Sprite::create("img/page/page_17/page17_leaf2.png")) {
    branch->setPosition(W / 2.f + 440.f, H / 2.f + 170.f);
    addChild(branch, 2);
  }
  // The sheet has to be in the cache before sheetAnimation looks its frames up, since frames it
  // cannot find are left out.
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
      "img/page/page_17/page_16_ani.plist");
  // Four frames of 0.15 seconds make a chew of 0.6 seconds.
  chewAnimation = page_content::sheetAnimation("page17_chr1_%d.png", {2, 3, 2, 3}, 0.15f, true);
  keepAnimation(chewAnimation);
  createObj();
  gameReady = 0;
  biteCount = 0;
  resultNumber = 1;
  runAction(page_content::delayed(kReady, [this] { createDino(); }));
}

void page_17::createObj() {
  drawingPath = drawingPathFor(Management::sharedManagement()->openMode);
}

// Puts a new picture in place of the dinosaur, dx units from the centre. Actions running on the
// old sprite end with it, and dinoSprite is null if loading fails.
void page_17::setDino(const char* picture, float dx) {
  page_content::removeAndForget(dinoSprite);
  dinoSprite = engine::Sprite::create(picture);
  if (!dinoSprite) return;
  dinoSprite->setPosition(visibleSize.width / 2.f + dx, visibleSize.height - 200.f);
  addChild(dinoSprite, 11);
}

// The picture number is the count of bites taken, with 0 for the untouched leaf.
void page_17::setLeaf(int bites) {
  page_content::removeAndForget(leafSprite);
  char picture[64];
  std::snprintf(picture, sizeof picture, "img/page/page_17/page17_leaf_%d.png", bites);
  leafSprite = engine::Sprite::create(picture);
  if (!leafSprite) return;
  leafSprite->setPosition(visibleSize.width / 2.f + 300.f, visibleSize.height / 2.f + 10.f);
  addChild(leafSprite, 10);
}

void page_17::createDino() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  play("snd/page_17/char_1_1.mp3");
  setDino("img/page/page_17/page17_chr1_0.png", -200.f);
  if (dinoSprite) {
    // setDino has placed it at its resting height; it is lifted above the top edge here and comes
    // down in 1 second, well inside the 1.5 seconds before gameReady is set.
    dinoSprite->setPositionY(H + 200.f);
    dinoSprite->runAction(engine::MoveTo::create(1.f, engine::Vec2(W / 2.f - 200.f, H - 200.f)));
  }
  runAction(page_content::delayed(kReady, [this] { setGameReady(); }));
}

void page_17::setGameReady() {
  gameReady = 1;
}

// Touches during the entry or a chew are dropped rather than queued, so quick tapping cannot take
// two bites in one chew.
void page_17::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {
  // Ready first: before its first entry there is no dinosaur to ask.
  if (gameReady != 1 || !dinoSprite || dinoSprite->getNumberOfRunningActions() != 0) return;
  // The held chew is a template: each bite runs a copy of its own.
  if (chewAnimation) dinoSprite->runAction(chewAnimation->clone());
  eatLeaf();
}

void page_17::eatLeaf() {
  ++biteCount;
  play("snd/page_17/eat_1.mp3");
  // Shown before the counter is cleared below, so the leaf of the last bite stays in view until
  // resetGame.
  setLeaf(biteCount);
  if (biteCount != kBitesPerMeal) return;
  biteCount = 0;
  gameReady = 0;
  createResult();
  // With all chew frames loaded, the last chew ends just as the startled picture replaces the
  // dinosaur.
  runAction(page_content::delayed(kStartleAfter, [this] { createResultshock(); }));
}

void page_17::createResultshock() {
  setDino("img/page/page_17/page17_chr2_1.png", -200.f);
}

// Returns null when no copy could be made, and callers then skip its animation. Copies sit at
// z-order 9, behind the leaf at 10 and the dinosaur at 11.
engine::Sprite* page_17::placeCopy(int slot, const engine::Vec2& position, float scale) {
  // The slot is cleared before a copy that may fail, so it never keeps a freed copy.
  resultCopies[slot] = nullptr;
  engine::Sprite* copy = page_parts::drawingCopy(drawingPath);
  if (!copy) return nullptr;
  copy->setPosition(position);
  copy->setScale(scale);
  addChild(copy, 9);
  resultCopies[slot] = copy;
  return copy;
}

void page_17::createResult() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  page_content::playNumbered("snd/page_17/r%d.mp3", resultNumber);
  // One second leaves the startled picture, due at 0.6 seconds, on screen for 0.4 before the
  // result dinosaur takes over.
  auto later = [this](float seconds) {
    runAction(page_content::delayed(seconds, [this] { createResultDino(); }));
  };
  switch (resultNumber) {
    case 1:
      for (int i = 0; i < 3; ++i) {
        engine::Sprite* copy = placeCopy(
            i, engine::Vec2(W / 2.f + 100.f * static_cast<float>(i + 1), H / 2.f - 180.f), 0.3f);
        if (!copy) continue;
        // The middle copy hops out of step with the outer two.
        engine::Sequence* round =
            i == 1 ? engine::Sequence::create(engine::DelayTime::create(kHopRest), hop())
                   : engine::Sequence::create(hop(), engine::DelayTime::create(kHopRest));
        // Both orders last 0.7 + 0.75 = 1.45 seconds, so they stay in step: the outer copies hop
        // from 0 to 0.7, the middle one from 0.75 to 1.45.
        copy->runAction(engine::RepeatForever::create(round));
      }
      later(1.f);
      break;
    case 2:
      if (engine::Sprite* copy =
              placeCopy(0, engine::Vec2(W / 2.f + 100.f, H / 2.f - 120.f), 0.4f)) {
        // The first round grows the copy from 0.4; later rounds start at 1.3, so they merely pulse
        // up to 1.5 and back before the hop.
        copy->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(0.15f, 1.5f), engine::ScaleTo::create(0.15f, 1.3f), hop(),
            engine::DelayTime::create(kHopRest))));
      }
      later(1.f);
      break;
    default: {
      auto shake = [this] { return engine::CallFunc::create([this] { createShake(); }); };
      // The shakes start at 0.1, 0.7 and 1.3 seconds and last 0.3 each. Each one has ended, and
      // put the page back, before the next takes its starting position. The dinosaur follows at
      // 1.8 seconds.
      runAction(engine::Sequence::create(
          engine::DelayTime::create(0.1f), shake(), engine::DelayTime::create(0.6f), shake(),
          engine::DelayTime::create(0.6f), shake(), engine::DelayTime::create(0.5f),
          engine::CallFunc::create([this] { createResultDino(); })));
      break;
    }
  }
}

void page_17::createShake() {
  play("snd/sfx/foot_monster.mp3");
  runAction(Shake::create(0.3f, 1.f, 3.f));
}

// Shows the dinosaur's answer to the result and schedules the restart. In the default case the
// copy is made here and not in createResult, where just the shakes announce it.
void page_17::createResultDino() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  page_content::removeAndForget(dinoSprite);
  auto restartAfter = [this](float seconds) {
    runAction(page_content::delayed(seconds, [this] { resetGame(); }));
  };
  switch (resultNumber) {
    case 1:
      play("snd/page_17/char_1_2.mp3");
      setDino("img/page/page_17/page17_chr3_0.png", -200.f);
      restartAfter(3.5f);
      break;
    case 2:
      play("snd/page_17/char_1_3.mp3");
      setDino("img/page/page_17/page17_chr3_1.png", -250.f);
      restartAfter(3.5f);
      break;
    default:
      play("snd/page_17/growl.mp3");
      setDino("img/page/page_17/page17_chr3_2.png", -200.f);
      if (engine::Sprite* giant =
              placeCopy(0, engine::Vec2(W / 2.f + 100.f, H / 2.f - 40.f), 0.5f)) {
        // Growing, settling and hopping take 0.35 + 0.25 + 0.7 = 1.3 seconds, so the voice at 1.5
        // seconds comes after the landing.
        giant->runAction(engine::Sequence::create(engine::ScaleTo::create(0.35f, 4.1f),
                                                  engine::ScaleTo::create(0.25f, 2.8f), hop()));
      }
      restartAfter(5.5f);
      runAction(page_content::delayed(1.5f, [this] { createResultshocksound(); }));
      break;
  }
}

void page_17::createResultshocksound() {
  play("snd/page_17/char_1_4.mp3");
}

void page_17::resetGame() {
  page_content::removeAndForget(resultCopies[0]);
  page_content::removeAndForget(dinoSprite);
  setLeaf(0);
  // Result 1 is the one that fills slots 1 and 2. The test must come before resultNumber moves on,
  // or those copies would stay on the page.
  if (resultNumber == 1) {
    page_content::removeAndForget(resultCopies[1]);
    page_content::removeAndForget(resultCopies[2]);
  }
  // Goes up by one and returns to 1 after kResultCount.
  resultNumber = resultNumber % kResultCount + 1;
  gameReady = 0;
  biteCount = 0;
  runAction(page_content::delayed(kReady, [this] { createDino(); }));
}
