#include "story_1_9/page_4.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/actions/CallFunc.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/events/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "story_1_9/PageContent.h"

namespace {

constexpr float kDrawingSize = 400.f;  // the drawing's shown size at the door, first cycle
constexpr float kTilt = -35.f;         // the drawing leans while it waits outside
constexpr float kKnockInterval = 4.f;
constexpr float kHopTime = 3.f;
constexpr float kCloseDelay = 4.5f;  // from the room sound to the door closing

void play(const char* sound) {
  engine::AudioEngine::getInstance()->playEffect(sound);
}

}  // namespace

page_4::page_4() : page_frame(4) {}

page_4* page_4::create() {
  return engine::createAutoreleased<page_4>();
}

engine::Scene* page_4::createScene() {
  return sceneFor(create());
}

page_4* page_4::sharedpage_4() {
  return static_cast<page_4*>(livePage(4));
}

void page_4::createBG() {
  const engine::Vec2 centre(visibleSize.width / 2.f, visibleSize.height / 2.f);
  using page_content::addPicture;
  background = addPicture(this, "img/page/page_4/page4_bg1.png", centre, 10);
  // The view behind the doorway.
  addPicture(this, "img/page/page_4/page4_bg2.png", centre + engine::Vec2(0.f, 10.f), 0);
  closedDoor = addPicture(this, "img/page/page_4/page4_door1.png", centre, 11);
  openDoor = addPicture(this, "img/page/page_4/page4_door2.png", centre, 12);
  if (openDoor) openDoor->setVisible(false);
  createObj();
}

void page_4::createObj() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  const std::string drawingPath = page_content::existingDrawingPath();
  if (!drawingPath.empty()) drawing = engine::Sprite::create(drawingPath);
  if (drawing) {
    drawing->setPosition(W / 2.f + 150.f, H / 2.f - 60.f);
    page_content::setSide(drawing, kDrawingSize);
    drawing->setRotation(kTilt);
    // Behind the wall: it shows only through the doorway.
    addChild(drawing, 1);
  }
  makeHats();
  runAction(page_content::delayed(1.5f, [this] { doorknockSound(); }));
}

void page_4::makeHats() {
  page_content::removeAndForget(hat);
  const int h = std::rand() % 4 + 1;
  char picture[48];
  if (drawing) {
    std::snprintf(picture, sizeof picture, "img/page/page_4/page_hat%d.png", h);
    // In the drawing's own unscaled points, above its top edge.
    hat = page_content::addPicture(drawing, picture, engine::Vec2(150.f, 350.f), 1);
  }
  std::snprintf(picture, sizeof picture, "img/page/page_4/page_hat%d_off.png", h);
  hatOff = page_content::addPicture(
      this, picture, engine::Vec2(visibleSize.width / 2.f - 300.f, visibleSize.height / 2.f + 80.f),
      12);
  if (hatOff) hatOff->setVisible(false);
}

void page_4::doorknockSound() {
  if (isRemoved) return;
  if (!closedDoor || !closedDoor->isVisible()) return;  // the door is open: the loop ends
  page_content::playNumbered("snd/sfx/knock_%d.mp3", std::rand() % 3 + 1);
  closedDoor->runAction(
      engine::Repeat::create(engine::Sequence::create(engine::ScaleTo::create(0.35f, 1.05f),
                                                      engine::ScaleTo::create(0.15f, 1.f)),
                             4));
  runAction(page_content::delayed(kKnockInterval, [this] { doorknockSound(); }));
}

void page_4::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (touches.empty()) return;
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  const engine::Vec2 at = convertToNodeSpace(touches.front()->getLocation());
  const bool doorClosed = closedDoor && closedDoor->isVisible();
  if (doorClosed && closedDoor->getBoundingBox().containsPoint(at)) {
    closedDoor->setVisible(false);
    if (openDoor) openDoor->setVisible(true);
    play("snd/sfx/door_open1.mp3");
    // Nobody comes in without a drawing: the door closes after the time a visit would take,
    // and the knocking starts again. Longer than a knock interval, so the old loop has ended.
    if (!drawing) runAction(page_content::delayed(kHopTime, [this] { playRoomSound(); }));
    return;
  }
  if (!drawing || doorClosed || !drawing->getBoundingBox().containsPoint(at)) return;
  if (drawing->getPositionY() == H / 2.f - 60.f) {
    // At the door: it comes in, in front of everything.
    page_content::mascotVoice();
    reorderChild(drawing, 15);
    drawing->setRotation(0.f);
    drawing->setPosition(W / 2.f, H / 2.f - 190.f);
    drawing->runAction(engine::Sequence::create(engine::ScaleTo::create(0.15f, 1.1f),
                                                engine::ScaleTo::create(0.15f, 1.f)));
    return;
  }
  if (drawing->getNumberOfRunningActions() == 0 && drawing->getPositionX() <= W / 2.f) {
    // In the room: it leaves its hat and hops away.
    page_content::removeAndForget(hat);
    page_content::mascotVoice();
    drawing->runAction(engine::Sequence::create(
        engine::JumpTo::create(kHopTime, engine::Vec2(W + 200.f, H / 2.f - 190.f), 80.f, 7),
        engine::CallFunc::create([this] { playRoomSound(); })));
    runAction(engine::Repeat::create(page_content::delayed(0.45f, [this] { playFrog(); }), 6));
    if (hatOff) hatOff->setVisible(true);
  }
}

void page_4::playRoomSound() {
  page_content::playNumbered("snd/sfx/room_%d.mp3", std::rand() % 6 + 1);
  runAction(page_content::delayed(kCloseDelay, [this] { closedoor(); }));
}

void page_4::closedoor() {
  if (closedDoor) closedDoor->setVisible(true);
  if (openDoor) openDoor->setVisible(false);
  play("snd/sfx/door_close.mp3");
  page_content::removeAndForget(hatOff);
  makeHats();
  if (drawing) {
    reorderChild(drawing, 2);
    drawing->setPosition(visibleSize.width / 2.f + 150.f, visibleSize.height / 2.f - 60.f);
    drawing->setRotation(kTilt);  // its scale stays 1 from now on
  }
  runAction(page_content::delayed(2.5f, [this] { doorknockSound(); }));
}

void page_4::playFrog() {
  play("snd/sfx/foot_frog3.mp3");
}
