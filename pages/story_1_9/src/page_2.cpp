/*
 * Lets a row of eaters bite the drawing, three bites each. A tap runs one sequence on the eater:
 * it moves in, opens its mouth, speaks and chews while a cover appears over the drawing, moves
 * back out and plays the opening in reverse. The third bite also starts a timer on the page that
 * swaps in the next eater and hides the covers, so the drawing looks whole again. biteCount and
 * eaterIndex tie these steps together, and the callbacks read them long after the tap.
 */
#include "story_1_9/page_2.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Management.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "story_1_9/PageContent.h"

namespace {

constexpr const char* kSheet = "img/page/page_2/page_2_ani_1.plist";
constexpr float kDrawingSize = 550.f;  // the drawing's shown width and height in points
constexpr float kEaterScale = 4.f;
constexpr float kMoveTime = 0.5f;
// It has to outlast the slowest bite. The third eater needs 0.5 s in, 1.0 s for ten eat frames, a
// 0.5 s pause, 0.5 s out and 1.0 s for the reversed frames, 3.5 s in all; a delay below that would
// take it away in mid-bite.
constexpr float kTurnDelay = 4.f;  // from the third bite's tap to the next eater

// One eater: its pictures, where it waits and bites (offsets from the centre of the screen),
// its animations and its voice.
struct EaterRow {
  const char* startPicture;
  engine::Vec2 start;
  std::array<engine::Vec2, page_2::kBitesPerTurn> in;   // where bite 1, 2, 3 is taken
  std::array<engine::Vec2, page_2::kBitesPerTurn> out;  // where it waits after that bite
  const char* frameFormat;
  std::vector<int> eatFrames;
  std::vector<int> chewFrames;
  unsigned int chewTimes;
  const char* voiceFormat;  // %d is the bite number; without one, the same clip every bite
};

// The frame lists have to join up: the first eat frame is the start picture and the last one is
// the first chew frame, as in 5 to 1 and then 1, 2. That way the mouth does not jump between
// steps, and the reversed eat frames end on the start picture.
const EaterRow kEaters[page_2::kEaterCount] = {
    {"img/page/page_2/page2_ani1_5.png",
     {-500.f, 680.f},
     {{{-300.f, 180.f}, {-60.f, 180.f}, {100.f, 180.f}}},
     {{{-500.f, 680.f}, {-200.f, 680.f}, {-100.f, 680.f}}},
     "page2_ani1_%d.png",
     {5, 4, 3, 2, 1},
     {1, 2},
     3,
     "snd/voice/eat_1_%d.mp3"},
    {"img/page/page_2/page2_ani2_5.png",
     {-500.f, 730.f},
     {{{-300.f, 180.f}, {-60.f, 180.f}, {100.f, 180.f}}},
     {{{-500.f, 730.f}, {-350.f, 730.f}, {-150.f, 730.f}}},
     "page2_ani2_%d.png",
     {5, 4, 3, 2, 1},
     {1, 2},
     3,
     "snd/voice/eat_2_%d.mp3"},
    {"img/page/page_2/page2_ani3_1.png",
     {-500.f, 730.f},
     {{{-300.f, 210.f}, {-160.f, 210.f}, {-100.f, 210.f}}},
     {{{-500.f, 730.f}, {-100.f, 730.f}, {-100.f, 730.f}}},
     "page2_ani3_%d.png",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     {10, 11},
     4,
     "snd/voice/eat_3_1.mp3"},
};

}  // namespace

page_2::page_2() : page_frame(2) {}

page_2* page_2::create() {
  return engine::createAutoreleased<page_2>();
}

engine::Scene* page_2::createScene() {
  return sceneFor(create());
}

page_2* page_2::sharedpage_2() {
  return static_cast<page_2*>(livePage(2));
}

void page_2::setStartState() {
  biteCount = 0;
  // Just the first eater is random; later ones follow in table order. makeEater() reads the index,
  // so it has to be set before createBG() runs.
  eaterIndex = std::rand() % kEaterCount;
}

void page_2::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  background = engine::Sprite::create("img/still/page2_still.png");
  if (background) {
    background->setPosition(W / 2.f, H / 2.f);
    addChild(background, 0);
  }
  for (int i = 0; i < kBitesPerTurn; ++i) {
    char picture[40];
    std::snprintf(picture, sizeof picture, "img/page/page_2/page2_%d.png", i + 1);
    biteCovers[i] = engine::Sprite::create(picture);
    if (!biteCovers[i]) continue;
    biteCovers[i]->setPosition(W / 2.f, H / 2.f);
    biteCovers[i]->setVisible(false);
    // Layer 5 lies above the drawing at 1 and below the eater at 10.
    addChild(biteCovers[i], 5);
  }

  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
  for (int i = 0; i < kEaterCount; ++i) {
    const EaterRow& row = kEaters[i];
    // None restores its first frame.
    eatAnimations[i] = page_content::sheetAnimation(row.frameFormat, row.eatFrames, 0.1f, false);
    chewAnimations[i] = page_content::sheetAnimation(row.frameFormat, row.chewFrames, 0.15f, false);
    keepAnimation(eatAnimations[i]);
    keepAnimation(chewAnimations[i]);
  }
  makeEater();
  createObj();
}

void page_2::makeEater() {
  const EaterRow& row = kEaters[eaterIndex];
  eater = engine::Sprite::create(row.startPicture);
  if (!eater) return;
  eater->setPosition(visibleSize.width / 2.f + row.start.x, visibleSize.height / 2.f + row.start.y);
  eater->setScale(kEaterScale);
  addChild(eater, 10);
}

void page_2::createObj() {
  const std::string drawingPath = page_content::existingDrawingPath();
  if (drawingPath.empty()) return;
  engine::Sprite* drawing = engine::Sprite::create(drawingPath);
  if (!drawing) return;
  if (Management::sharedManagement()->openMode == 2) engine::log("file no Error ");
  drawing->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f + 40.f);
  page_content::setSide(drawing, kDrawingSize);
  addChild(drawing, 1);
}

void page_2::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {
  // After the third bite taps are ignored until resetGame() has brought the next eater.
  if (biteCount == kBitesPerTurn) return;
  // Taps during a bite are dropped, not queued.
  if (!eater || eater->getNumberOfRunningActions() > 0) return;
  playAni();
}

void page_2::playAni() {
  const int b = biteCount;
  const EaterRow& row = kEaters[eaterIndex];
  const engine::Vec2 centre(visibleSize.width / 2.f, visibleSize.height / 2.f);
  std::vector<engine::FiniteTimeAction*> steps;
  steps.push_back(engine::MoveTo::create(kMoveTime, centre + row.in[b]));
  // Each bite runs a copy, so the kept animation stays free for the next one. Without frames the
  // step is left out and the eater still moves and bites.
  if (engine::Animate* eat = eatAnimations[eaterIndex]) steps.push_back(eat->clone());
  steps.push_back(engine::CallFunc::create([this] { playAniEat(); }));
  steps.push_back(engine::CallFunc::create([this] { showCover(); }));
  steps.push_back(engine::DelayTime::create(0.5f));
  steps.push_back(engine::MoveTo::create(kMoveTime, centre + row.out[b]));
  steps.push_back(engine::CallFunc::create([this] { resetAni(); }));
  eater->runAction(engine::Sequence::create(steps));
  // Raised at the tap, before the sequence reaches playAniEat(), which therefore finds 1, 2 or 3
  // as the number of the voice clip. The positions use the old value b, counted from 0.
  biteCount = b + 1;
  if (b == kBitesPerTurn - 1) {
    // The timer runs on the page because resetAni() stops every action of the eater.
    runAction(page_content::delayed(kTurnDelay, [this] { resetGame(); }));
  }
}

void page_2::playAniEat() {
  const EaterRow& row = kEaters[eaterIndex];
  page_content::playNumbered(row.voiceFormat, biteCount);
  if (engine::Animate* chew = chewAnimations[eaterIndex]) {
    eater->runAction(engine::Repeat::create(chew->clone(), row.chewTimes));
  }
}

void page_2::showCover() {
  for (engine::Sprite* cover : biteCovers) {
    // Covers come up in order because the first hidden one is taken: at bite 2 cover 0 already
    // shows, so cover 1 appears. One that failed to load is passed over.
    if (cover && !cover->isVisible()) {
      cover->setVisible(true);
      return;
    }
  }
}

// Called as the last step of the eater's own sequence, so stopping everything loses no step; one
// added after it would not run. The cut matters for the third eater, whose chewing takes 4 times
// 0.3 s, or 1.2 s, while this comes 1.0 s after it began.
void page_2::resetAni() {
  // Cuts the chewing if it still runs.
  eater->stopAllActions();
  if (engine::Animate* eat = eatAnimations[eaterIndex]) eater->runAction(eat->reverse());
}

void page_2::resetGame() {
  engine::log("page_2::resetGame");
  // The index moves on before makeEater() reads it; after eater 2 it wraps round to 0.
  eaterIndex = (eaterIndex + 1) % kEaterCount;
  page_content::removeAndForget(eater);
  page_content::mascotVoice();
  biteCount = 0;
  for (engine::Sprite* cover : biteCovers) {
    if (cover) cover->setVisible(false);
  }
  makeEater();
}
