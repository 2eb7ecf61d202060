/*
 * Stages a photo session in which a tap on the picture brings the next of five scenes.
 * onTouchesBegan locks itself with isLoading, advances sceneIndex, calls the matching setStatus
 * method, plays the shutter and books setLoading to unlock. The setStatus methods pass a table of
 * copies to showScene, which replaces scenePicture and fills it with sprites sharing the drawing's
 * texture, and then add their own sounds and particles. drawingSprite itself stays hidden and
 * serves as the source of that texture.
 */
#include "story_1_9/page_9.h"

#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>

#include "engine/actions/MoveBy.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/events/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "story_1_9/PageContent.h"

// A copy of the drawing in a scene: its offset from the picture's middle, its z-order (1 in
// front of the picture, -11 behind it), its side and its rotation.
struct page_9::Copy {
  float dx, dy;
  int z;
  float side;
  float rotation;
};

namespace {

constexpr int kFront = 1;
// A child with a negative z is drawn before its parent, so such a copy shows through the clear
// parts of the picture and past its edges.
constexpr int kBehind = -11;
constexpr float kShutterTravel = 600.f;

void play(const char* sound) {
  engine::AudioEngine::getInstance()->playEffect(sound);
}

// `times` rounds on `node` of a `delay` wait and then `call`.
void repeatAfterDelays(engine::Node* node, int times, float delay,
                       const std::function<void()>& call) {
  // The wait comes before the call: 4 times with a delay of 0.2 calls at about 0.2, 0.4, 0.6 and
  // 0.8 seconds. `times` must not be negative, as the cast would turn it into a huge count.
  node->runAction(
      engine::Repeat::create(page_content::delayed(delay, call), static_cast<unsigned int>(times)));
}

}  // namespace

page_9::page_9() : page_frame(9) {}

page_9* page_9::create() {
  return engine::createAutoreleased<page_9>();
}

engine::Scene* page_9::createScene() {
  return sceneFor(create());
}

page_9* page_9::sharedpage_9() {
  return static_cast<page_9*>(livePage(9));
}

void page_9::setStartState() {
  isLoading = false;
  // 0 stands for the opening picture, so the first tap leads to scene 1.
  sceneIndex = 0;
}

void page_9::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  using page_content::addPicture;
  background = addPicture(this, "img/page/common/page_bg.png", {W / 2.f, H / 2.f}, 1);
  scenePicture = addPicture(this, "img/page/page_9/page9_1.png", {W / 2.f, H / 2.f}, 5);
  play("snd/page_9/voice_poor.mp3");
  createObj();
  // The bars rest 920 points above and below the middle. Their z of 100 puts them over the picture
  // at 5 and the particles at 10 when they close.
  shutterTop = addPicture(this, "img/page/page_9/page9_black.png", {W / 2.f, H / 2.f + 920.f}, 100);
  shutterBottom =
      addPicture(this, "img/page/page_9/page9_black.png", {W / 2.f, H / 2.f - 920.f}, 100);
  for (engine::Sprite* bar : {shutterTop, shutterBottom}) {
    if (!bar) continue;
    bar->setScale(1.f, 3.f);
    // Opacity goes up to 255, so the bars only dim what they cross.
    bar->setOpacity(60);
  }
}

void page_9::createObj() {
  const std::string drawingPath = page_content::existingDrawingPath();
  // With no drawing, drawingSprite stays unset and the scenes are shown without copies.
  if (drawingPath.empty()) return;
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  drawingSprite =
      page_content::addPicture(this, drawingPath.c_str(), {W / 2.f + 150.f, H / 2.f - 60.f}, -1);
  if (!drawingSprite) return;
  page_content::setSide(drawingSprite, 400.f);
  // The background covers it whole; not drawing it spares every frame a 400-point picture.
  drawingSprite->setVisible(false);
}

void page_9::showScene(const char* picture, const Copy* copies, int count) {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  // The old picture takes its copies with it, since they are its children.
  page_content::removeAndForget(scenePicture);
  scenePicture = page_content::addPicture(this, picture, {W / 2.f, H / 2.f}, 5);
  // The new picture is already up at this point, so a missing drawing costs the copies and not the
  // scene.
  if (!scenePicture || !drawingSprite) return;
  const engine::Size picSize = scenePicture->getContentSize();
  for (int i = 0; i < count; ++i) {
    const Copy& c = copies[i];
    // A new sprite takes over the texture but not the hidden state of drawingSprite, so the copy
    // is visible.
    engine::Sprite* copy = engine::Sprite::createWithTexture(drawingSprite->getTexture());
    if (!copy) continue;
    // Child positions count from the picture's lower left corner, so half its size is added to an
    // offset from the middle. The copy in setStatus1, at (22, 0), lands 22 points right of the
    // centre.
    copy->setPosition(picSize.width / 2.f + c.dx, picSize.height / 2.f + c.dy);
    page_content::setSide(copy, c.side);
    copy->setRotation(c.rotation);
    scenePicture->addChild(copy, c.z);
  }
}

// Particles go on the page and not on the picture, so a scene change does not cut them off. They
// remove themselves when finished.
void page_9::addParticle(const char* file, const engine::Vec2& at, float scale) {
  engine::ParticleSystem* particle = engine::ParticleSystem::create(file);
  if (!particle) return;
  particle->setAutoRemoveOnFinish(true);
  particle->setPosition(at);
  particle->setScale(scale);
  addChild(particle, 10);
}

void page_9::setStatus1() {
  static constexpr Copy kCopies[] = {{22.f, 0.f, kFront, 150.f, 0.f}};
  showScene("img/page/page_9/page9_2.png", kCopies, 1);
  play("snd/page_9/cameraman_1.mp3");
}

void page_9::setStatus2() {
  // Turned by half a circle, so this copy hangs upside down.
  static constexpr Copy kCopies[] = {{-10.f, -170.f, kFront, 130.f, -180.f}};
  showScene("img/page/page_9/page9_3.png", kCopies, 1);
  play("snd/page_9/cameraman_2.mp3");
  addParticle("particle/heart.plist", {visibleSize.width / 2.f, 0.f}, 1.f);
}

void page_9::setStatus3() {
  static constexpr Copy kCopies[] = {{40.f, 0.f, kBehind, 400.f, -90.f}};
  showScene("img/page/page_9/page9_0007.png", kCopies, 1);
  play("snd/page_9/cameraman_3.mp3");
  addParticle("particle/camera.plist", {visibleSize.width / 2.f, 250.f}, 1.f);
  // On the page, not the picture, so the clicks finish even if the next photo comes first.
  repeatAfterDelays(this, 4, 0.2f, [this] { playCamera(); });
}

void page_9::setStatus4() {
  static constexpr Copy kCopies[] = {
      {-70.f, -70.f, kBehind, 200.f, 45.f},
      {70.f, -70.f, kBehind, 200.f, -45.f},
      {40.f, 70.f, kBehind, 200.f, 180.f},
      {0.f, 200.f, kBehind, 200.f, 0.f},
  };
  // The count comes from the table itself, so a row can be added or removed without touching this
  // call.
  showScene("img/page/page_9/page9_0004.png", kCopies, static_cast<int>(std::size(kCopies)));
  play("snd/page_9/cameraman2_2.mp3");
  play("snd/sfx/sfx_wind1.mp3");
  // Starts at the top edge of the screen, unlike the heart, which starts at the bottom.
  addParticle("particle/snow.plist", {visibleSize.width / 2.f, visibleSize.height}, 1.3f);
}

void page_9::setStatus5() {
  static constexpr Copy kCopies[] = {
      {-50.f, 90.f, kBehind, 220.f, 45.f},   {120.f, 90.f, kBehind, 220.f, 15.f},
      {50.f, 90.f, kBehind, 220.f, -45.f},   {-50.f, -90.f, kBehind, 220.f, 45.f},
      {90.f, -90.f, kBehind, 220.f, -45.f},  {-80.f, -190.f, kBehind, 220.f, 45.f},
      {90.f, -170.f, kBehind, 220.f, -45.f}, {10.f, -20.f, kBehind, 220.f, -60.f},
      {-60.f, 50.f, kBehind, 220.f, 60.f},   {40.f, -150.f, kBehind, 220.f, 15.f},
  };
  showScene("img/page/page_9/page9_0001.png", kCopies, static_cast<int>(std::size(kCopies)));
  play("snd/page_9/cameraman2_4.mp3");
  // Four rounds match the four places in playFireWork, so one run uses each place once, whichever
  // it starts with.
  repeatAfterDelays(this, 4, 0.5f, [this] { playFireWork(); });
}

// Closes and reopens the bars in 0.2 seconds. The top one goes from 920 above the middle to 320
// and back, the bottom one mirrors it; equal and opposite moves return both to rest.
void page_9::playShutter() {
  play("snd/page_9/camera_1.mp3");
  if (shutterTop) {
    shutterTop->runAction(
        engine::Sequence::create(engine::MoveBy::create(0.1f, engine::Vec2(0.f, -kShutterTravel)),
                                 engine::MoveBy::create(0.1f, engine::Vec2(0.f, kShutterTravel))));
  }
  if (shutterBottom) {
    shutterBottom->runAction(
        engine::Sequence::create(engine::MoveBy::create(0.1f, engine::Vec2(0.f, kShutterTravel)),
                                 engine::MoveBy::create(0.1f, engine::Vec2(0.f, -kShutterTravel))));
  }
}

void page_9::playCamera() {
  page_content::playNumbered("snd/page_9/camera_%d.mp3", std::rand() % 4 + 1);
}

void page_9::playFireWork() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  page_content::playNumbered("snd/sfx/fire_%d.mp3", std::rand() % 2 + 1);
  // Heights are measured down from the top edge, so the bursts stay near the top on a screen of
  // any height.
  const engine::Vec2 places[4] = {{W / 2.f, H - 50.f},
                                  {W / 2.f - 450.f, H - 150.f},
                                  {W / 2.f + 300.f, H - 80.f},
                                  {W / 2.f - 150.f, H - 120.f}};
  addParticle("particle/firework.plist", places[fireworkIndex], 1.3f);
  // Wraps from 3 to 0, which keeps the index inside the four places. It is not reset between
  // scenes, so a later run carries on from here.
  fireworkIndex = (fireworkIndex + 1) % 4;
}

// Ends the lock, in spite of its name; onTouchesBegan is what sets it.
void page_9::setLoading() {
  isLoading = false;
}

void page_9::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (touches.empty() || isLoading || !scenePicture) return;
  const engine::Vec2 p = convertTouchToNodeSpace(touches.front());
  // A tap beside the picture leaves before the lock is taken, so it does not delay the next one.
  if (!scenePicture->getBoundingBox().containsPoint(p)) return;
  isLoading = true;
  // Runs from 1 to kSceneCount and then back to 1: from 0 it gives 0 + 1 = 1, and at kSceneCount
  // the remainder is 0, which again gives 1. Tapping therefore never returns to the opening
  // picture.
  sceneIndex = sceneIndex % kSceneCount + 1;
  switch (sceneIndex) {
    case 1:
      setStatus1();
      break;
    case 2:
      setStatus2();
      break;
    case 3:
      setStatus3();
      break;
    case 4:
      setStatus4();
      break;
    default:
      setStatus5();
      break;
  }
  // The picture has been swapped by now, so the bars close and open over the new scene.
  playShutter();
  runAction(page_content::delayed(kLoadingSeconds, [this] { setLoading(); }));
}
