/*
 * Plays a repeating scene in which an animal's two feet come down on two copies of the drawing and
 * walk off with them. A tap on either drawing advances footState: from kFeetUp, downFoot lowers
 * the feet and setStatus1 swaps the standing drawings for copies attached to the feet; from
 * kFeetDown, walkFoot sends the feet off to the right and resetGame brings in the next animal. In
 * between the state is kBusy and taps are ignored. The steps are joined only by timed actions on
 * the page, so their delays have to match the durations of the foot movements.
 */
#include "story_1_9/page_5.h"

#include <cstdlib>
#include <functional>
#include <utility>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/events/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "story_1_9/PageContent.h"
#include "story_1_9/Shake.h"

namespace {

constexpr const char* kBlank = "img/dummy/blank.png";
constexpr float kDrawingSize = 450.f;  // each drawing's shown width and height in points
constexpr float kLift = 600.f;         // how far above its down position a foot hangs
constexpr float kDownTime = 0.5f;

// One animal's feet: pictures, where each foot comes down (offsets from the centre of the
// screen) and where the copy of the drawing sits in each foot picture's own points.
struct FootRow {
  const char* frontPicture;
  const char* backPicture;
  engine::Vec2 frontDown;
  engine::Vec2 backDown;
  engine::Vec2 frontCopyAt;
  engine::Vec2 backCopyAt;
};

// Indexed by footKind, as kGaits is, so both tables need the same order of animals, and that order
// has to agree with the cases in walkFoot.
const FootRow kFeet[3] = {
    {"img/page/page_5/page5_bear1.png",
     "img/page/page_5/page5_bear2.png",
     {-140.f, 90.f},
     {160.f, 120.f},
     {174.f, 137.f},
     {178.f, 160.f}},
    {"img/page/page_5/page5_frog1.png",
     "img/page/page_5/page5_frog2.png",
     {-140.f, 90.f},
     {160.f, 120.f},
     {137.f, 133.f},
     {138.f, 153.f}},
    {"img/page/page_5/page5_monster1.png",
     "img/page/page_5/page5_monster2.png",
     {-140.f, 90.f},
     {160.f, 130.f},
     {209.f, 135.f},
     {221.f, 140.f}},
};

// One step of an animal's walk: a single jump to the right that keeps the height.
struct Gait {
  float distance, height, duration;
};
// Bear and frog both cover 1120 points in a full walk: 4 steps of 280 and 7 steps of 160.
constexpr Gait kGaits[3] = {{280.f, 260.f, 0.5f}, {160.f, 400.f, 0.5f}, {330.f, 440.f, 2.f}};

// A foot's walk: each pause (0 for none) followed by a step.
engine::Sequence* walk(const Gait& gait, const std::vector<float>& pauses) {
  // The number of pauses is the number of steps. With a 0.5 s gait, {0, 0.5} gives steps from 0 to
  // 0.5 s and from 1 to 1.5 s.
  std::vector<engine::FiniteTimeAction*> steps;
  for (float pause : pauses) {
    if (pause > 0.f) steps.push_back(engine::DelayTime::create(pause));
    steps.push_back(
        engine::JumpBy::create(gait.duration, engine::Vec2(gait.distance, 0.f), gait.height, 1));
  }
  return engine::Sequence::create(steps);
}

// Calls, each after its own wait since the one before.
engine::Sequence* timeline(const std::vector<std::pair<float, std::function<void()>>>& calls) {
  std::vector<engine::FiniteTimeAction*> steps;
  for (const auto& [wait, call] : calls) {
    // The waits add up: {0.5, A}, {1.5, B} calls A at 0.5 s and B at 2 s.
    steps.push_back(engine::DelayTime::create(wait));
    steps.push_back(engine::CallFunc::create(call));
  }
  return engine::Sequence::create(steps);
}

void play(const char* sound) {
  engine::AudioEngine::getInstance()->playEffect(sound);
}

}  // namespace

page_5::page_5() : page_frame(5) {}

page_5* page_5::create() {
  return engine::createAutoreleased<page_5>();
}

engine::Scene* page_5::createScene() {
  return sceneFor(create());
}

page_5* page_5::sharedpage_5() {
  return static_cast<page_5*>(livePage(5));
}

void page_5::setStartState() {
  // Only the first animal is random; resetGame then goes through the three in turn. The value has
  // to stay within 0 to 2, since it indexes both tables.
  footKind = std::rand() % 3;
  footState = kFeetUp;
}

void page_5::createBG() {
  background = page_content::addPicture(this, "img/page/page_5/page5_bg2.png",
                                        {visibleSize.width / 2.f, visibleSize.height / 2.f}, 1);
  createObj();
}

void page_5::createObj() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  drawingPath = page_content::existingDrawingPath();
  if (!drawingPath.empty()) frontDrawing = engine::Sprite::create(drawingPath);
  // A file that is there but cannot be read is shown as the blank picture too, so that both
  // drawings always stand to be tapped.
  const std::string source = frontDrawing ? drawingPath : std::string(kBlank);
  if (!frontDrawing) frontDrawing = engine::Sprite::create(source);
  backDrawing = engine::Sprite::create(source);
  // If even the blank picture fails, no feet are made, and onTouchesBegan ignores taps because it
  // checks both drawings.
  if (!frontDrawing || !backDrawing) return;
  frontDrawing->setPosition(W / 2.f - 140.f, H / 2.f - 70.f);
  page_content::setSide(frontDrawing, kDrawingSize);
  addChild(frontDrawing, 10);
  backDrawing->setPosition(W / 2.f + 180.f, H / 2.f + 10.f);
  page_content::setSide(backDrawing, kDrawingSize);
  addChild(backDrawing, 5);
  createFoot();
}

void page_5::createFoot() {
  footState = kFeetUp;
  const FootRow& row = kFeet[footKind];
  const engine::Vec2 centre(visibleSize.width / 2.f, visibleSize.height / 2.f);
  const engine::Vec2 lift(0.f, kLift);
  // The foot hangs kLift above its landing place, so the front bear foot starts at 690 above the
  // centre and downFoot brings it to 90. Its z of 6 lies between the back drawing (5) and the
  // front drawing (10).
  frontFoot = page_content::addPicture(this, row.frontPicture, centre + row.frontDown + lift, 6);
  backFoot = page_content::addPicture(this, row.backPicture, centre + row.backDown + lift, 1);
  // Copies that cannot be made (no drawing) are left out; the feet walk empty.
  auto copyInto = [&](engine::Sprite* foot, const engine::Vec2& at) -> engine::Sprite* {
    if (!foot || drawingPath.empty()) return nullptr;
    engine::Sprite* copy = engine::Sprite::create(drawingPath);
    if (!copy) return nullptr;
    page_content::setSide(copy, kDrawingSize);
    copy->setPosition(at);
    copy->setVisible(false);
    // As a child of the foot, the copy is carried along by the foot's jumps without any action of
    // its own.
    foot->addChild(copy, 1);
    return copy;
  };
  frontCopy = copyInto(frontFoot, row.frontCopyAt);
  backCopy = copyInto(backFoot, row.backCopyAt);
}

void page_5::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (touches.empty() || footState == kBusy || !frontDrawing || !backDrawing) return;
  // Hidden drawings still answer where they stood.
  const engine::Vec2 at = convertToNodeSpace(touches.front()->getLocation());
  if (!frontDrawing->getBoundingBox().containsPoint(at) &&
      !backDrawing->getBoundingBox().containsPoint(at)) {
    return;
  }
  if (footState == kFeetUp) {
    downFoot();
  } else {
    walkFoot();
  }
  // Set after the call for both branches. Nothing in them changes footState at once; setStatus1 or
  // createFoot releases it later, from a timed action.
  footState = kBusy;
}

void page_5::downFoot() {
  const FootRow& row = kFeet[footKind];
  const engine::Vec2 centre(visibleSize.width / 2.f, visibleSize.height / 2.f);
  // The back foot lands at backWait + kDownTime, which is 1 s for bear and frog and 2 s for the
  // monster. The setStatus1 delays below are these same sums, so the drawings are swapped just as
  // the second foot touches down.
  const float backWait = footKind == kMonster ? 1.5f : 0.5f;
  if (footKind == kBear) playBear();
  if (footKind == kFrog) playFrog();
  if (frontFoot) frontFoot->runAction(engine::MoveTo::create(kDownTime, centre + row.frontDown));
  if (backFoot) {
    backFoot->runAction(
        engine::Sequence::create(engine::DelayTime::create(backWait),
                                 engine::MoveTo::create(kDownTime, centre + row.backDown)));
  }
  if (footKind == kMonster) {
    // The thuds come at 0.5 s and 2 s, when the front and the back foot land.
    runAction(
        timeline({{0.5f, [this] { playMonsterFoot(); }}, {1.5f, [this] { playMonsterFoot(); }}}));
    runAction(page_content::delayed(2.f, [this] { setStatus1(); }));
  } else {
    runAction(page_content::delayed(1.f, [this] { setStatus1(); }));
  }
}

void page_5::setStatus1() {
  footState = kFeetDown;
  frontDrawing->setVisible(false);
  backDrawing->setVisible(false);
  // Without a drawing there are no copies to show.
  if (frontCopy) frontCopy->setVisible(true);
  if (backCopy) backCopy->setVisible(true);
}

void page_5::walkFoot() {
  const Gait& gait = kGaits[footKind];
  std::vector<float> front, back;
  std::vector<std::pair<float, std::function<void()>>> calls;
  auto reset = [this] { resetGame(); };
  switch (footKind) {
    case kBear:
      // The feet alternate: with 0.5 s steps the front one lands at 0.5, 1.5, 2.5 and 3.5 s and
      // the back one at 1, 2, 3 and 4 s. The seven foot sounds fall on the first seven landings,
      // the growl on the eighth at 4 s, and the reset comes at 6 s.
      front = {0.f, 0.5f, 0.5f, 0.5f};
      back = {0.5f, 0.5f, 0.5f, 0.5f};
      calls.assign(7, {0.5f, [this] { playBearFoot(); }});
      calls.push_back({0.5f, [this] { playBear(); }});
      calls.push_back({2.f, reset});
      break;
    case kFrog:
      // Both feet hop together. A hop of 0.5 s and a pause of 0.2 s make landings 0.7 s apart,
      // from 0.5 s to 4.7 s, which is where the 0.7 s waits of the sounds come from.
      front = back = {0.f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
      calls.push_back({0.5f, [this] { playFrogFoot(); }});
      for (int i = 0; i < 6; ++i) calls.push_back({0.7f, [this] { playFrogFoot(); }});
      calls.push_back({0.7f, [this] { playFrog(); }});
      calls.push_back({2.f, reset});
      break;
    default:
      front = {0.f, 2.f, 2.f, 2.f};
      back = {2.f, 2.f, 1.5f, 1.5f};
      calls.assign(6, {2.f, [this] { playMonsterFoot(); }});
      calls.push_back({1.f, reset});
      break;
  }
  if (frontFoot) frontFoot->runAction(walk(gait, front));
  if (backFoot) backFoot->runAction(walk(gait, back));
  // Run on the page, not on a foot: the reset removes the feet, and a foot picture that failed to
  // load does not stop the cycle.
  runAction(timeline(calls));
}

void page_5::resetGame() {
  footKind = (footKind + 1) % 3;
  // Both drawings pop with the front one's scale, so they come back square-scaled.
  const float s = frontDrawing->getScaleX();
  // A scale of 0.5 goes to 0.7, then 0.4, then back to 0.5. The last step returns to s, so
  // repeated rounds do not make the drawings grow.
  for (engine::Sprite* drawing : {frontDrawing, backDrawing}) {
    drawing->setVisible(true);
    drawing->runAction(engine::Sequence::create(engine::ScaleTo::create(0.35f, s + 0.2f),
                                                engine::ScaleTo::create(0.15f, s - 0.1f),
                                                engine::ScaleTo::create(0.15f, s)));
  }
  // The copies go with their feet.
  page_content::removeAndForget(frontFoot);
  page_content::removeAndForget(backFoot);
  frontCopy = backCopy = nullptr;
  // Has to follow the change of footKind, which picks the pictures, and the removal of the old
  // feet, whose pointers it overwrites. It also sets kFeetUp, which lets taps through again.
  createFoot();
  page_content::mascotVoice();
}

void page_5::playBear() {
  play("snd/sfx/bear.mp3");
}

void page_5::playFrog() {
  play("snd/sfx/frog.mp3");
}

void page_5::playBearFoot() {
  play("snd/sfx/foot_bear.mp3");
}

void page_5::playFrogFoot() {
  play("snd/sfx/foot_frog3.mp3");
}

void page_5::playMonsterFoot() {
  play("snd/sfx/foot_monster.mp3");
  // The shake runs on the page node, which holds the background, drawings and feet.
  runAction(Shake::create(0.3f, 1.f, 3.f));
}
