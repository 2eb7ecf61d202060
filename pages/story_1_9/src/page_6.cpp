/*
 * Drives the page as a state machine on sneezeState. A touch is offered first to tapNose(), which
 * carries the state from calm through two stretches to the sneeze, and, if refused there, to
 * tapCopy(), which starts the slide; resetGame(), called when the slide ends, closes the loop. The
 * drawing is optional: without it the same states run, with no stretch and no copy. Stretching and
 * sneezing both compute from the base scales that createObj() records.
 */
#include "story_1_9/page_6.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "story_1_9/PageContent.h"

namespace {

constexpr float kDrawingSide = 160.f;  // the drawing's shown width and height in points
// Absolute, not relative to the 160-point drawing: the copy ends its flight at three times the
// picture's own size.
constexpr float kCopyScale = 3.f;
constexpr float kCopyFlight = 0.15f;

}  // namespace

page_6::page_6() : page_frame(6) {}

page_6* page_6::create() {
  return engine::createAutoreleased<page_6>();
}

engine::Scene* page_6::createScene() {
  return sceneFor(create());
}

page_6* page_6::sharedpage_6() {
  return static_cast<page_6*>(livePage(6));
}


void page_6::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;

  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
      "img/page/page_6/page6_nose.plist");
  noseAnim = page_content::sheetAnimation("page6_nose%d.png", {1, 2, 3}, 0.15f, true);
  // The same animation object is run again on later nose taps, so it must outlive this call.
  keepAnimation(noseAnim);

  using page_content::addPicture;
  background = addPicture(this, "img/page/page_6/page6_bg.png", {W / 2.f, H / 2.f}, 10);
  beforeSneeze = addPicture(this, "img/page/page_6/page6_sneezing1.png", {W / 2.f, H / 2.f}, 11);
  afterSneeze = addPicture(this, "img/page/page_6/page6_sneezing2.png", {W / 2.f, H / 2.f}, 12);
  if (afterSneeze) afterSneeze->setVisible(false);
  nose = addPicture(this, "img/page/page_6/page6_nose1.png", {W / 2.f + 20.f, H / 2.f + 110.f}, 15);
  sneezeState = kCalm;
  createObj();
}

void page_6::createObj() {
  const std::string drawingPath = page_content::existingDrawingPath();
  if (drawingPath.empty()) return;
  drawing = engine::Sprite::create(drawingPath);
  if (!drawing) return;
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  drawing->setPosition(W / 2.f - 110.f, H / 2.f + 115.f);
  page_content::setSide(drawing, kDrawingSide);
  // Hanging from its top edge, so that stretching it pulls it downward.
  drawing->setAnchorPoint(engine::Vec2(0.5f, 1.f));
  addChild(drawing, 14);
  // Read after setSide(), since later scales are multiples of the fitted one. A 320 by 640 picture
  // gives 0.5 and 0.25 here; the first stretch then settles at a y scale of 0.5, 320 points high.
  baseScaleX = drawing->getScaleX();
  baseScaleY = drawing->getScaleY();
}

// The state is all that is left to reset: sneeze() has restored the drawing's scale and tapCopy()
// has swapped the pictures back.
void page_6::resetGame() {
  sneezeState = kCalm;
}

void page_6::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (touches.empty()) return;
  const engine::Vec2 p = convertTouchToNodeSpace(touches.front());
  if (tapNose(p)) return;
  tapCopy(p);
}

bool page_6::tapNose(const engine::Vec2& p) {
  // Refusing taps while the nose is animating makes quick taps count once and keeps the shared
  // noseAnim from being started during its own run.
  if (sneezeState > kStretchedMore || !nose || !nose->getBoundingBox().containsPoint(p) ||
      nose->getNumberOfRunningActions() != 0) {
    return false;
  }
  if (noseAnim) nose->runAction(noseAnim);
  if (sneezeState == kStretchedMore) {
    sneezeState = kSneezed;
    page_content::playNumbered("snd/page_6/page6_sneeze%d.mp3", std::rand() % 2 + 1);
    sneeze();
    return true;
  }
  // The first tap stretches the drawing to twice its height, the second to 2.6 times.
  const bool first = sneezeState == kCalm;
  sneezeState = first ? kStretched : kStretchedMore;
  page_content::playNumbered("snd/page_6/page6_runnynose%d.mp3", 2);
  if (drawing) {
    // Overshoots, then settles: 2.2 to 2 times the base height, or 2.8 to 2.6. The targets are
    // absolute, so the second stretch does not multiply the first.
    drawing->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.35f, 1.1f * baseScaleX, (first ? 2.2f : 2.8f) * baseScaleY),
        engine::ScaleTo::create(0.15f, baseScaleX, (first ? 2.f : 2.6f) * baseScaleY)));
  }
  return true;
}

void page_6::sneeze() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  if (afterSneeze) afterSneeze->setVisible(true);
  if (beforeSneeze) beforeSneeze->setVisible(false);
  if (!drawing) return;
  const float leftX = W / 2.f - 110.f;
  // Changes sides on each sneeze. The exact float comparison holds because the left x comes from
  // the same expression here and in createObj(), and no action moves the drawing.
  drawing->setPosition(drawing->getPositionX() == leftX ? W / 2.f + 130.f : leftX, H / 2.f + 115.f);
  // A stretch still easing out would pull the drawing long again after the sneeze.
  drawing->stopAllActions();
  drawing->setScale(baseScaleX, baseScaleY);

  sneezeCopy = engine::Sprite::createWithTexture(drawing->getTexture());
  // With no copy the state is still kSneezed, so tapCopy() accepts a tap anywhere and the page
  // cannot get stuck.
  if (!sneezeCopy) return;
  sneezeCopy->setPosition(drawing->getPosition());
  addChild(sneezeCopy, 100);
  sneezeCopy->runAction(
      engine::Spawn::create(engine::RotateBy::create(kCopyFlight, 360.f),
                            engine::ScaleTo::create(kCopyFlight, kCopyScale),
                            engine::MoveTo::create(kCopyFlight, engine::Vec2(W / 2.f, H / 2.f))));
}

bool page_6::tapCopy(const engine::Vec2& p) {
  if (sneezeState != kSneezed) return false;
  // Without a drawing there is no copy to tap; any tap then calms the nose, after the time the
  // copy would have taken to slide away.
  if (sneezeCopy && !sneezeCopy->getBoundingBox().containsPoint(p)) return false;
  page_content::playNumbered("snd/page_6/page6_runnynose%d.mp3", 1);
  // Blocks both tap handlers until the slide ends, so a second tap cannot start another slide.
  sneezeState = kSliding;
  const float W = visibleSize.width;
  // Clears the pointer once the copy has been removed, before the state allows a new sneeze.
  auto* done = engine::CallFunc::create([this] {
    sneezeCopy = nullptr;
    resetGame();
  });
  if (sneezeCopy) {
    // The call after RemoveSelf still runs in the frame the copy leaves.
    sneezeCopy->runAction(engine::Sequence::create(
        engine::MoveTo::create(kSlideSeconds, engine::Vec2(W / 2.f, -300.f)),
        engine::RemoveSelf::create(), done));
  } else {
    runAction(engine::Sequence::create(engine::DelayTime::create(kSlideSeconds), done));
  }
  if (afterSneeze) afterSneeze->setVisible(false);
  if (beforeSneeze) beforeSneeze->setVisible(true);
  return true;
}
