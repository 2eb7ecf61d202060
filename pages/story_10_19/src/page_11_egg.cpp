/*
 * An egg that goes through four states: it waits, wobbles once setVibe is called, cracks at one
 * touch, opens at the next and then makes the drawing inside hop at further touches. onTouchBegan
 * chooses the step by eggStatus, and a waiting egg ignores touches, so it cannot be opened until
 * the page starts the wobble. The page has to set eggIndex and drawingPath after making the egg,
 * since the sounds, shells, hops and drawing depend on them.
 */
#include "story_10_19/page_11_egg.h"

#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "story_10_19/PageParts.h"
#include "story_10_19/page_11.h"
#include "story_1_9/PageContent.h"

namespace {

constexpr const char* kBreakSound = "snd/page_11/break_%d.mp3";

// The shell halves by egg index.
constexpr const char* kTopShells[3] = {"img/page/page_11/egg_3_broken2.png",
                                       "img/page/page_11/egg_1_broken2.png",
                                       "img/page/page_11/egg_2_broken2.png"};
constexpr const char* kBottomShells[3] = {"img/page/page_11/egg_3_broken3.png",
                                          "img/page/page_11/egg_1_broken3.png",
                                          "img/page/page_11/egg_2_broken3.png"};

// The move is relative, so the lifts of a hop must add up to 0, or the drawing would wander with
// each touch.
engine::FiniteTimeAction* lift(float seconds, float dy) {
  return engine::MoveBy::create(seconds, engine::Vec2(0.f, dy));
}

}  // namespace

page_11_egg* page_11_egg::gameWithName(const char* image, const char* brokenImage) {
  return page_content::makePageObject<page_11_egg>(image, brokenImage);
}

bool page_11_egg::createWithName(const char* image, const char* brokenImage) {
  if (!image || !*image || !initWithFile(image)) return false;
  const engine::Size size = getContentSize();
  brokenSprite = engine::Sprite::create(brokenImage ? brokenImage : "");
  if (brokenSprite) {
    brokenSprite->setPosition(size.width / 2.f, size.height / 2.f);
    addChild(brokenSprite, 1);
    brokenSprite->setVisible(false);
  }
  eggStatus = kWaiting;
  hatchTaps = 0;
  return true;
}

page_11_egg::~page_11_egg() {
  engine::log("page_11_egg::~page_11_egg(void)");
}

void page_11_egg::onEnter() {
  engine::Sprite::onEnter();
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchOneByOne::createFor(this, true), this);
}

void page_11_egg::onExit() {
  stopAllActions();
  unscheduleAllCallbacks();
  engine::Sprite::onExit();
}

void page_11_egg::update(float) {}

engine::Rect page_11_egg::getRect() const {
  return page_content::centredBox(this);
}

bool page_11_egg::containsTouchLocation(engine::Touch* touch) const {
  return page_content::touchInRect(this, touch, getRect());
}

// The sound follows eggIndex, not the picture's number: index 0 plays sound 1 though its picture
// is egg_3.
void page_11_egg::playSound() {
  page_content::playNumbered("snd/page_11/egg_%d.mp3", eggIndex + 1);
}

void page_11_egg::setVibe() {
  eggStatus = kWobbling;
  // Both pauses are drawn once and then repeat unchanged: with 2 s before and 1 s after, the egg
  // wobbles every 2 + 0.6 + 1 = 3.6 s. The four turns add up to 0, so the egg ends each round
  // upright.
  const float before = static_cast<float>(std::rand() % 3 + 1);
  const float after = static_cast<float>(std::rand() % 3 + 1);
  runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::DelayTime::create(before), engine::CallFunc::create([this] { playSound(); }),
      engine::RotateBy::create(0.15f, -5.f), engine::RotateBy::create(0.15f, 5.f),
      engine::RotateBy::create(0.15f, -5.f), engine::RotateBy::create(0.15f, 5.f),
      engine::DelayTime::create(after))));
}

void page_11_egg::setBreak() {
  eggStatus = kCracked;
  unscheduleAllCallbacks();
  stopAllActions();
  page_content::playNumbered(kBreakSound, std::rand() % 3 + 1);
  // Opacity 0 hides the egg's own picture; setVisible(false) would hide its child, the cracked
  // egg, as well.
  setOpacity(0);
  if (brokenSprite) brokenSprite->setVisible(true);
  // The wobble may have been stopped halfway, with the egg still tilted by up to 5 degrees.
  setRotation(0.f);
}

void page_11_egg::openEgg() {
  if (brokenSprite) brokenSprite->setVisible(false);
  page_content::playNumbered(kBreakSound, std::rand() % 3 + 1);
  eggStatus = kOpen;
  const engine::Size size = getContentSize();
  const int index = eggIndex >= 0 && eggIndex < 3 ? eggIndex : 0;
  topShell = engine::Sprite::create(kTopShells[index]);
  bottomShell = engine::Sprite::create(kBottomShells[index]);
  if (bottomShell) {
    bottomShell->setPosition(size.width / 2.f, size.height / 2.f - 100.f);
    addChild(bottomShell, 2);
  }
  // The drawing, at 1, lies behind the shells at 2, so it looks out of the bottom half.
  drawingSprite = page_parts::drawingCopy(drawingPath);
  if (drawingSprite) {
    drawingSprite->setPosition(size.width / 2.f, size.height / 2.f - 20.f);
    addChild(drawingSprite, 1);
    drawingSprite->runAction(engine::Sequence::create(lift(0.15f, 50.f), lift(0.15f, -50.f)));
  }
  if (topShell) {
    topShell->setPosition(size.width / 2.f, size.height / 2.f + 130.f);
    addChild(topShell, 2);
    topShell->runAction(engine::Sequence::create(lift(0.35f, 900.f), engine::RemoveSelf::create()));
    topShell = nullptr;  // it removes itself once it has flown
  }
}

// Needs a drawing; onTouchBegan has checked for one. Each kind brings the drawing back to its
// place: egg 0 makes two quick hops in 0.6 s, egg 1 a slow one of 2 s and the other one of 1 s.
void page_11_egg::hop() {
  engine::FiniteTimeAction* hop = nullptr;
  switch (eggIndex) {
    case 0:
      hop = engine::Sequence::create(lift(0.15f, 50.f), lift(0.15f, -50.f), lift(0.15f, 60.f),
                                     lift(0.15f, -60.f));
      break;
    case 1:
      hop = engine::Sequence::create(lift(1.f, 130.f), lift(1.f, -130.f));
      break;
    default:
      hop = engine::Sequence::create(lift(0.5f, 80.f), lift(0.5f, -80.f));
      break;
  }
  drawingSprite->runAction(hop);
}

bool page_11_egg::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!containsTouchLocation(touch)) return false;
  switch (eggStatus) {
    case kWobbling:
      setBreak();
      break;
    case kCracked:
      openEgg();
      break;
    case kOpen:
      // Touches during a hop, the one at opening included, are neither counted nor answered, so
      // hops do not overlap.
      if (!drawingSprite || drawingSprite->getNumberOfRunningActions() > 0) break;
      ++hatchTaps;
      // Equal, not at least, so each egg asks for the retry button once.
      if (hatchTaps == kTapsToRetry) {
        if (page_11* page = page_11::sharedpage_11()) page->setRetry();
      }
      page_content::playNumbered("snd/page_11/chip_%d.mp3", eggIndex + 1);
      hop();
      break;
    default:
      break;
  }
  // An egg that was hit does not claim the touch either, so no moved or ended call follows.
  return false;
}

void page_11_egg::onTouchMoved(engine::Touch*, engine::Event*) {}
void page_11_egg::onTouchEnded(engine::Touch*, engine::Event*) {}
