/*
 * A tab that rises from below the screen while the lower right corner is held, and calls the home
 * screen's callBackParents once it is up. A touch in the corner starts one action sequence that
 * leads to callBtn; letting go or moving away cancels it through dropBack. isHeld is 1 from that
 * touch until the drop, and a busy home screen refuses new touches.
 */
#include "screens/parents_btn.h"

#include "core/ScreenParts.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "screens/index_page.h"

namespace {

bool homeIsBusy() {
  index_page* home = index_page::sharedindex_page();
  return home && home->isBusy;
}

}  // namespace

parents_btn* parents_btn::gameWithName(const char* file) {
  auto* tab = new parents_btn();
  tab->createWithName(file);
  tab->autorelease();
  return tab;
}

bool parents_btn::createWithName(const char* file) {
  // Without its picture the tab is an empty sprite; the corner zone still works.
  if (!initWithFile(file)) init();
  isHeld = 0;
  return true;
}

parents_btn::~parents_btn() = default;

// Needs visibleSize, which onEnter fills, so it is meaningful only after that.
engine::Vec2 parents_btn::restPosition() const {
  return {visibleSize.width - 200.f, -250.f};
}

void parents_btn::onEnter() {
  engine::Sprite::onEnter();
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  // The tab does not swallow: the corner is screen space that others may use too.
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchOneByOne::createFor(this, false), this);
}

void parents_btn::onExit() {
  stopAllActions();
  unscheduleAllCallbacks();
  engine::Sprite::onExit();
}

bool parents_btn::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (homeIsBusy()) return false;
  // Claimed wherever it lies, so that its moves and its end come back here.
  if (isHeld == 1) return true;
  const engine::Vec2 at = touch->getLocation();
  // With a width of 960 the zone is x above 610 and y below 100.
  if (at.x > visibleSize.width - 350.f && at.y < 100.f) {
    ScreenParts::playPop();
    isHeld = 1;
    stopAllActions();
    unscheduleAllCallbacks();
    // callBtn runs only when the rise has finished, so a hold shorter than kRiseSeconds opens
    // nothing.
    runAction(engine::Sequence::create(
        engine::MoveTo::create(kRiseSeconds, engine::Vec2(visibleSize.width - 200.f, 330.f)),
        engine::CallFunc::create([this] { callBtn(); }), engine::DelayTime::create(1.f),
        engine::MoveTo::create(0.15f, restPosition())));
  }
  return true;
}

void parents_btn::onTouchMoved(engine::Touch* touch, engine::Event*) {
  const engine::Vec2 at = touch->getLocation();
  // Reaches 50 points further left than the starting zone, so a finger trembling at that edge does
  // not drop the tab.
  if (isHeld == 1 && (at.x < visibleSize.width - 400.f || at.y > 100.f)) dropBack();
}

void parents_btn::onTouchEnded(engine::Touch*, engine::Event*) {
  if (isHeld == 1) dropBack();
}

void parents_btn::dropBack() {
  isHeld = 0;
  stopAllActions();
  unscheduleAllCallbacks();
  runAction(engine::MoveTo::create(0.15f, restPosition()));
}

// The home screen is looked up when the rise ends, for it may be gone by then.
void parents_btn::callBtn() {
  if (index_page* home = index_page::sharedindex_page()) home->callBackParents();
}
