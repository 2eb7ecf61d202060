/*
 * Runs a photo shoot in three scenes: a park, a figure with a sweeping shine, and a car that
 * drives in. A touch plays the shutter, clears the scene and sets up the next one, with the third
 * leading back to the first. stageNumber names the scene on show, and isReady gates the touches:
 * an accepted touch clears it and a delayed action of the new scene sets it again. drawingPath has
 * to be filled before the first scene, since the copy of the drawing in each scene is made from
 * it.
 */
#include "story_10_19/page_15.h"

#include "core/Management.h"
#include "engine/actions/Actions.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "story_10_19/PageParts.h"
#include "story_1_9/PageContent.h"

namespace {

constexpr const char* kShutterPicture = "img/page/page_9/page9_black.png";
constexpr float kShutterRest = 920.f;  // the bars wait this far above and below the middle
constexpr float kShutterTravel = 600.f;
constexpr float kShutterStep = 0.1f;
constexpr uint8_t kShutterOpacity = 60;
constexpr float kPoseScale = 1.2f;
constexpr float kShineLife = 1.1f;

void play(const char* sound) {
  engine::AudioEngine::getInstance()->playEffect(sound);
}

}  // namespace

page_15::page_15() : page_frame(15) {}

page_15* page_15::create() {
  return engine::createAutoreleased<page_15>();
}

engine::Scene* page_15::createScene() {
  return sceneFor(create());
}

// The cast is unchecked, so the 15 here has to match the number the constructor hands to
// page_frame.
page_15* page_15::sharedpage_15() {
  return static_cast<page_15*>(livePage(15));
}

void page_15::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  stageNumber = 1;
  background = engine::Sprite::create("img/page/common/page_bg.png");
  if (background) {
    background->setPosition(W / 2.f, H / 2.f);
    addChild(background, 0);
  }
  createObj();
  shutterTop = engine::Sprite::create(kShutterPicture);
  shutterBottom = engine::Sprite::create(kShutterPicture);
  for (engine::Sprite* bar : {shutterTop, shutterBottom}) {
    if (!bar) continue;
    const float side = bar == shutterTop ? 1.f : -1.f;
    bar->setPosition(W / 2.f, H / 2.f + side * kShutterRest);
    bar->setScale(1.f, 3.f);
    bar->setOpacity(kShutterOpacity);
    // Off the screen while they rest: hidden then, so that no frame draws them for nothing.
    bar->setVisible(false);
    addChild(bar, 100);
  }
  setStage1();
}

void page_15::createObj() {
  drawingPath = drawingPathFor(Management::sharedManagement()->openMode);
}

// Makes a drawing copy whose position means its feet: the anchor sits at the bottom centre, so
// scaling grows it upwards from there. Returns null when no copy can be made, and callers store
// that null in poseDrawing.
engine::Sprite* page_15::standingCopy(engine::Node* parent, const engine::Vec2& feet, int z,
                                      float scale) const {
  engine::Sprite* copy = page_parts::drawingCopy(drawingPath);
  if (!copy) return nullptr;
  copy->setAnchorPoint(engine::Vec2(0.5f, 0.f));
  copy->setPosition(feet);
  copy->setScale(scale);
  parent->addChild(copy, z);
  return copy;
}

void page_15::setStage1() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  play("snd/page_9/cameraman_2.mp3");
  poseDrawing = standingCopy(this, engine::Vec2(W / 2.f, 270.f), 2, kPoseScale);
  setPicture = engine::Sprite::create("img/page/page_15/park.png");
  if (setPicture) {
    setPicture->setPosition(W / 2.f, H / 2.f - 200.f);
    addChild(setPicture, 5);
    if (engine::Sprite* cloud = engine::Sprite::create("img/page/page_15/cloud.png")) {
      // The position is in the coordinates of the park picture, since the cloud is its child and
      // leaves along with it.
      cloud->setPosition(W / 2.f, 700.f);
      setPicture->addChild(cloud, 5);
      // A drift of 1000 units in 240 seconds is about 4 units a second; it runs once and then
      // stops.
      cloud->runAction(engine::MoveBy::create(240.f, engine::Vec2(-1000.f, 0.f)));
    }
  }
  runAction(page_content::delayed(1.f, [this] { setIsReady(); }));
}

void page_15::setStage2() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  play("snd/page_9/cameraman_1.mp3");
  poseDrawing = standingCopy(this, engine::Vec2(W / 2.f + 20.f, 180.f), 7, kPoseScale);
  setPicture = engine::Sprite::create("img/page/page_15/figuar.png");
  if (setPicture) {
    setPicture->setPosition(W / 2.f, H / 2.f - 10.f);
    addChild(setPicture, 5);
  }
  shineShape = engine::Sprite::create("img/page/page_15/effect.png");
  if (shineShape) {
    shineShape->setPosition(W / 2.f, H / 2.f - 10.f);
    addChild(shineShape, 15);
  }
  runAction(page_content::delayed(1.f, [this] { setIsReady(); }));
  // Has to follow the creation of setPicture and shineShape, because it returns at once if either
  // is null.
  addShine();
}

void page_15::addShine() {
  if (!setPicture || !shineShape) return;
  const engine::Size figure = setPicture->getContentSize();
  const float w = figure.width;
  engine::Sprite* spark = engine::Sprite::create("img/page/page_15/spark.png");
  if (!spark) return;
  spark->setPosition(w - 200.f, -200.f);
  // The spark shows only where the shine shape is not transparent.
  shineClip = engine::ClippingNode::create(shineShape);
  shineClip->setPosition(0.f, 0.f);
  shineClip->setAlphaThreshold(0.05f);
  shineClip->setContentSize(figure);
  shineClip->addChild(spark, 12);
  addChild(shineClip, 20);
  // The zero-length move puts the spark at its real start, then it crosses leftwards and up in one
  // second. With a figure 800 wide it goes from (1100, 0) to (-500, 1000).
  spark->runAction(
      engine::Sequence::create(engine::MoveTo::create(0.f, engine::Vec2(w + 300.f, 0.f)),
                               engine::MoveTo::create(1.f, engine::Vec2(300.f - w, 1000.f))));
  // The clip lives 1.1 seconds, just past the spark's one-second sweep. The pointer is cleared
  // before RemoveSelf, so it never refers to a clip already taken down.
  shineClip->runAction(engine::Sequence::create(
      engine::DelayTime::create(kShineLife),
      engine::CallFunc::create([this] { shineClip = nullptr; }), engine::RemoveSelf::create()));
}

void page_15::setStage3() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  play("snd/page_9/cameraman_3.mp3");
  play("snd/page_15/claxon.wav");
  runAction(page_content::delayed(0.5f, [this] { carSound(); }));
  setPicture = engine::Sprite::create("img/page/page_15/car.png");
  // Cleared up front so that it stays null when the car picture fails to load.
  poseDrawing = nullptr;
  if (setPicture) {
    setPicture->setPosition(W / 2.f + 900.f, H / 2.f + 500.f);
    setPicture->setScale(0.3f);
    addChild(setPicture, 5);
    // Both run together: in one second the car comes in from the upper right and grows from 0.3 to
    // 0.7. Its scale also applies to the drawing inside it, which ends at 0.5 * 0.7 = 0.35.
    setPicture->runAction(
        engine::Spawn::create(engine::MoveTo::create(1.f, engine::Vec2(W / 2.f + 400.f, H / 2.f)),
                              engine::ScaleTo::create(1.f, 0.7f)));
  }
  // The drawing rides in the car; without the car it has nowhere to sit.
  if (setPicture) poseDrawing = standingCopy(setPicture, engine::Vec2(400.f, 620.f), 7, 0.5f);
  runAction(page_content::delayed(3.f, [this] { setIsReady(); }));
}

void page_15::setIsReady() {
  isReady = true;
}

void page_15::carSound() {
  play("snd/page_15/car_stop.wav");
}

// Each bar moves 600 towards the middle and back in 0.2 seconds, from an offset of 920 to 320.
// Hiding comes last, once the bar is back at rest. Relative moves would pile up if two runs
// overlapped, but each scene holds touches off for at least a second, so one run ends before the
// next begins.
void page_15::playShutter() {
  play("snd/page_9/camera_1.mp3");
  for (engine::Sprite* bar : {shutterTop, shutterBottom}) {
    if (!bar) continue;
    const float side = bar == shutterTop ? -1.f : 1.f;
    bar->setVisible(true);
    bar->runAction(engine::Sequence::create(
        engine::MoveBy::create(kShutterStep, engine::Vec2(0.f, side * kShutterTravel)),
        engine::MoveBy::create(kShutterStep, engine::Vec2(0.f, -side * kShutterTravel)),
        engine::Hide::create()));
  }
}

void page_15::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {
  if (!isReady) return;
  isReady = false;
  playShutter();
  switch (stageNumber) {
    case 1:
      page_content::removeAndForget(setPicture);
      page_content::removeAndForget(poseDrawing);
      stageNumber = 2;
      setStage2();
      break;
    case 2:
      page_content::removeAndForget(setPicture);
      page_content::removeAndForget(shineShape);
      page_content::removeAndForget(poseDrawing);
      stageNumber = 3;
      setStage3();
      break;
    default:
      // The drawing rides in the car and leaves with it.
      page_content::removeAndForget(setPicture);
      poseDrawing = nullptr;
      stageNumber = 1;
      setStage1();
      break;
  }
}
