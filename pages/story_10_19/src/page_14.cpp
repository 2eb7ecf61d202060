/*
 * Lets the child stamp the drawing onto a scene and restarts once the stamps are wiped, with a
 * cameraman who reacts. A tap passes from onTouchesBegan through inStampArea to placeStamp, which
 * counts it in placedCount; cleanSp does the counting in wipedCount. When wipedCount reaches
 * kStamps the cameraman speaks, and two seconds later resetGame zeroes both counters, which opens
 * the page to taps again. createBG has to come first, because it picks the drawing's path and
 * makes the body that carries the head.
 */
#include "story_10_19/page_14.h"

#include <cstdlib>

#include "core/Management.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"
#include "story_10_19/page_14_obj.h"
#include "story_1_9/PageContent.h"
#include "story_1_9/UniformDraw.h"

page_14::page_14() : page_frame(14) {}

page_14* page_14::create() {
  return engine::createAutoreleased<page_14>();
}

engine::Scene* page_14::createScene() {
  return sceneFor(create());
}

page_14* page_14::sharedpage_14() {
  return static_cast<page_14*>(livePage(14));
}


void page_14::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  placedCount = 0;
  wipedCount = 0;
  background = engine::Sprite::create("img/page/common/page_bg.png");
  if (background) {
    background->setPosition(W / 2.f, H / 2.f);
    addChild(background, 0);
  }
  if (engine::Sprite* scene = engine::Sprite::create("img/page/page_14/background.png")) {
    scene->setPosition(W / 2.f, H / 2.f);
    addChild(scene, 10);
  }
  createObj();
  cameramanBody = engine::Sprite::create("img/page/page_14/body.png");
  if (cameramanBody) {
    // He waits 580 right of the centre, on a z-order below the scene's, so the scene covers him
    // wherever the two overlap.
    cameramanBody->setPosition(W / 2.f + 580.f, H / 2.f - 270.f);
    addChild(cameramanBody, 8);
  }
  setHead(1);
}

void page_14::createObj() {
  drawingPath = drawingPathFor(Management::sharedManagement()->openMode);
}

// Replaces the head, a child of the body that travels with it. Without a body just the number is
// kept; when the picture fails to load, cameramanHead ends up null, so the next call finds no
// stale node to remove.
void page_14::setHead(int number) {
  headNumber = number;
  if (!cameramanBody) return;
  if (cameramanHead) cameramanHead->removeFromParentAndCleanup(true);
  char picture[48];
  std::snprintf(picture, sizeof picture, "img/page/page_14/head_%d.png", number);
  cameramanHead = engine::Sprite::create(picture);
  if (!cameramanHead) return;
  cameramanHead->setPosition(240.f, 470.f);
  cameramanHead->setScale(0.7f);
  cameramanBody->addChild(cameramanHead, 1);
}

void page_14::playCameraman(int number) {
  page_content::playNumbered("snd/page_9/cameraman2_%d.mp3", number);
}

// The bounds are strict, and y has no lower limit. On a 1280 x 720 page x must lie between 320 and
// 960, and y below 650.
bool page_14::inStampArea(const engine::Vec2& p) const {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  return W / 2.f - 320.f < p.x && p.x < W / 2.f + 320.f && p.y < H - 70.f;
}

void page_14::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  // The count stays at kStamps until resetGame, so taps do nothing while the closing reaction
  // plays.
  if (touches.empty() || placedCount > kStamps - 1) return;
  const engine::Vec2 p = convertToNodeSpace(touches[0]->getLocation());
  if (!inStampArea(p)) return;
  placeStamp(p);
}

void page_14::placeStamp(const engine::Vec2& p) {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  ++placedCount;
  UniformDraw draw;  // one generator for the draws of this tap
  page_14_obj* stamp = page_14_obj::gameWithName(drawingPath.c_str());
  // The draw becomes a scale in tenths: an 8 shrinks the stamp from 2 to 0.6, then lets it swell
  // to 0.8.
  const int size = draw(5, 15);
  if (stamp) {
    stamp->setPosition(p);
    stamp->setRotation(static_cast<float>(std::rand() % 360));
    stamp->setScale(2.f);
    addChild(stamp, 11);
    stamp->runAction(engine::Sequence::create(engine::ScaleTo::create(0.15f, (size - 2) / 10.f),
                                              engine::ScaleTo::create(0.15f, size / 10.f)));
  }
  page_content::playNumbered("snd/sfx/sil_%d.mp3", placedCount);
  if (placedCount == 2) {
    playCameraman(std::rand() % 2 + 1);
    setHead(1);
    if (cameramanBody) {
      // He slides in 10 units too far and settles back at 180 right of the centre.
      cameramanBody->runAction(engine::Sequence::create(
          engine::MoveTo::create(0.3f, engine::Vec2(W / 2.f + 170.f, H / 2.f - 270.f)),
          engine::MoveTo::create(0.15f, engine::Vec2(W / 2.f + 180.f, H / 2.f - 270.f))));
    }
  }
  if (placedCount == 4) {
    playCameraman(std::rand() % 2 + 1);
    setHead(draw(2, 4));
  }
  // A stamp that could not be made can never be rubbed out: count it as wiped at once, so that
  // a page without a drawing still comes round to its restart.
  if (!stamp) cleanSp();
}

void page_14::cleanSp() {
  ++wipedCount;
  engine::log("%d", wipedCount);
  if (wipedCount != kStamps) return;
  playCameraman(page_content::uniformDraw(4, 5));
  setHead(5);
  runAction(engine::Sequence::create(engine::DelayTime::create(2.f),
                                     engine::CallFunc::create([this] { resetGame(); })));
}

void page_14::resetGame() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  page_content::mascotVoice();
  if (cameramanBody) {
    cameramanBody->runAction(
        engine::MoveTo::create(0.3f, engine::Vec2(W / 2.f + 680.f, H / 2.f - 270.f)));
  }
  // Head 5 stays on the body until the second stamp of the next round sets head 1.
  wipedCount = 0;
  placedCount = 0;
}
