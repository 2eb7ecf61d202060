/*
 * Runs a page on which a touch knocks off a hat, a nest grows and is filled with drawings, and a
 * bird lands and leaves; then an afro grows, bursts and gives way to a new nest. onTouchesBegan
 * picks a handler by pageState and hairKind, and delayed calls made through after() move the page
 * to its next stage. The handlers share tapCount, which counts fills of the nest as well as
 * touches of the afro, so one hair must leave it at 0 for the next. While pageState is
 * kStateBetween or isBusy is set, touches are dropped.
 */
#include "story_10_19/page_10.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Management.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/widgets/ParticleSystem.h"
#include "story_10_19/PageParts.h"
#include "story_1_9/PageContent.h"
#include "story_1_9/UniformDraw.h"

namespace {

constexpr const char* kGrowingSound = "snd/page_10/growing.mp3";
constexpr const char* kBirdSound = "snd/page_10/bird_%d.mp3";
constexpr const char* kParticles = "img/page/page_7/page_7_particle.plist";
constexpr int kFillsToLand = 5;
constexpr int kAfroTouchesToBurst = 5;

// One row of the afro burst: where a copy flies by its direction draw.
struct BurstFlight {
  engine::Vec2 move;
  float turn;
  float seconds;
};
// Flights to the right turn by 360 and those to the left by -360; the times differ, so copies that
// start together do not all vanish together. burstAfro picks a row with rand() % 4, so the row
// count and that divisor must change together.
constexpr BurstFlight kBurst[4] = {
    {{900.f, 500.f}, 360.f, 1.0f},
    {{-900.f, 500.f}, -360.f, 1.1f},
    {{900.f, -500.f}, 360.f, 1.3f},
    {{-900.f, -500.f}, -360.f, 1.2f},
};

engine::FiniteTimeAction* repeated(engine::Animate* animation, unsigned int times) {
  // The held animation is a template: each run gets its own copy, so that several sprites (or
  // several runs on one sprite) never share one action's state.
  return engine::Repeat::create(animation->clone(), times);
}

}  // namespace

page_10::page_10() : page_frame(10) {}

page_10* page_10::create() {
  return engine::createAutoreleased<page_10>();
}

engine::Scene* page_10::createScene() {
  return sceneFor(create());
}

page_10* page_10::sharedpage_10() {
  return static_cast<page_10*>(livePage(10));
}

void page_10::setStartState() {
  pageState = kStateStart;
}

// The bird can be sent away only when its y equals this one exactly, so the move in touchNest has
// to end here: the waiting offset (300, 610) plus (-300, -300) gives (0, 310).
engine::Vec2 page_10::birdLanded() const {
  return engine::Vec2(visibleSize.width / 2.f, visibleSize.height / 2.f + 310.f);
}

engine::Vec2 page_10::birdWaiting() const {
  return engine::Vec2(visibleSize.width / 2.f + 300.f, visibleSize.height / 2.f + 610.f);
}

// Draw order on the page: background 0, bird 9, nest 10, afro 11, head 12, hat and flying copies
// 15. Hair therefore grows behind the face, and the hat lies over everything until it is knocked
// away.
void page_10::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  hairKind = kHairNest;
  background = engine::Sprite::create("img/page/common/page_bg.png");
  if (background) {
    background->setPosition(W / 2.f, H / 2.f);
    addChild(background, 0);
  }
  setFace(1, "img/page/page_10/head_1.png");

  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
      "img/page/page_10/page10_bird.plist");
  birdFlap = page_content::sheetAnimation("bird_%d.png", {2, 3}, 0.15f, true);
  afroShake = page_content::sheetAnimation("Afro_ani%d.png", {1, 2, 3}, 0.15f, true);
  keepAnimation(birdFlap);
  keepAnimation(afroShake);

  hat = engine::Sprite::create("img/page/page_10/hat.png");
  if (hat) {
    hat->setPosition(W / 2.f - 5.f, H / 2.f + 120.f);
    addChild(hat, 15);
  }
  faceState = 1;
  tapCount = 0;
  createObj();

  bird = engine::Sprite::create("img/page/page_10/bird_2.png");
  if (bird) {
    bird->setPosition(birdWaiting());
    addChild(bird, 9);
  }
}

void page_10::createObj() {
  drawingPath = drawingPathFor(Management::sharedManagement()->openMode);
}

// Each call adds a timer of its own to the page and cancels none: two touches on the nest 1 s
// apart set the normal face twice, 2 s after each touch.
void page_10::after(float seconds, const std::function<void()>& then) {
  runAction(
      engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(then)));
}

// The head is replaced, not given a new picture, so headSprite is another node after each call and
// must not be kept elsewhere. It is null when the picture fails to load, which is why the touch
// handlers test it first.
void page_10::setFace(int state, const char* picture) {
  if (headSprite) headSprite->removeFromParentAndCleanup(true);
  headSprite = engine::Sprite::create(picture);
  if (headSprite) {
    headSprite->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f - 72.f);
    addChild(headSprite, 12);
  }
  faceState = state;
}

void page_10::setnormal() {
  setFace(1, "img/page/page_10/head_1.png");
}

void page_10::setSuprise() {
  setFace(2, "img/page/page_10/head_2.png");
  page_content::playNumbered("snd/page_10/pull_%d.mp3", std::rand() % 2 + 1);
}

void page_10::setHappy() {
  setFace(3, "img/page/page_10/head_3.png");
  engine::AudioEngine::getInstance()->playEffect("snd/page_10/voice_2.mp3");
}

// Lifts the block that birdLeaves and burstAfro set; both call it last, once the new hair exists.
void page_10::resetAni() {
  isBusy = false;
}

void page_10::createHair2() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  hairKind = kHairNest;
  hairSprite = engine::Sprite::create("img/page/page_10/nest.png");
  // The stencil is the nest picture itself, and with a threshold of 0 its transparent pixels cut
  // too, so drawings added to the nest later show only within its outline.
  engine::Sprite* stencil = engine::Sprite::create("img/page/page_10/nest.png");
  nestClip = engine::ClippingNode::create(stencil);
  nestClip->setAlphaThreshold(0.f);
  nestClip->setInverted(false);
  if (hairSprite) nestClip->addChild(hairSprite);
  nestClip->setPosition(W / 2.f - 20.f, H / 2.f + 53.f);
  nestClip->setAnchorPoint(engine::Vec2(0.5f, 0.f));
  nestClip->setScale(0.f);
  addChild(nestClip, 10);
  nestClip->runAction(engine::Sequence::create(engine::ScaleTo::create(0.85f, 1.1f),
                                               engine::ScaleTo::create(0.15f, 1.0f)));
  pageState = kStateHair;
  after(1.f, [this] { setHappy(); });
  setSuprise();
  engine::AudioEngine::getInstance()->playEffect(kGrowingSound);
}

// Refills the whole nest: old copies out, kNestCopies new ones in. touchNest has to call it before
// raising tapCount, because a count of 0 marks the first fill of a nest.
void page_10::createHair2Color() {
  // The slots of a previous nest point at copies that left with it; only a fill of this nest
  // (tapCount above 0) still owns what its slots hold.
  const bool ownFill = tapCount > 0;
  for (engine::Sprite*& slot : nestDrawings) {
    engine::Sprite* old = slot;
    slot = nullptr;
    if (ownFill && old) old->removeFromParentAndCleanup(true);
  }
  if (!hairSprite) return;
  for (int i = 0; i < kNestCopies; ++i) {
    engine::Sprite* copy = page_parts::drawingCopy(drawingPath);
    if (!copy) continue;
    // Eight to a row, 90 apart, in the nest picture's own coordinates: copy 10 is in column 2 of
    // row 1, at (280, 170), and starts to fade in after 0.1 s.
    copy->setPosition(90.f * static_cast<float>(i % 8) + 100.f,
                      90.f * static_cast<float>(i / 8) + 80.f);
    copy->setRotation(static_cast<float>(std::rand() % 360));
    copy->setOpacity(0);
    hairSprite->addChild(copy, 11);
    copy->runAction(engine::Sequence::create(engine::DelayTime::create(0.01f * i),
                                             engine::FadeIn::create(0.5f)));
    nestDrawings[i] = copy;
  }
}

void page_10::createHair() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  hairKind = kHairAfro;
  pageState = kStateHair;
  after(1.f, [this] { setHappy(); });
  setSuprise();
  hairSprite = engine::Sprite::create("img/page/page_10/Afro_ani1.png");
  if (hairSprite) {
    hairSprite->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    hairSprite->setPosition(W / 2.f + 13.f, H / 2.f - 200.f);
    hairSprite->setScale(0.f);
    addChild(hairSprite, 11);
    hairSprite->runAction(engine::Sequence::create(engine::ScaleTo::create(0.85f, 2.1f),
                                                   engine::ScaleTo::create(0.15f, 2.0f)));
  }
  engine::AudioEngine::getInstance()->playEffect(kGrowingSound);
}

// Drops seven half-size copies from the touched point. Each falls 900 in 1.5 s while it drifts by
// -a: a draw of 200 takes it 200 to the left. It removes itself at the end, so no pointer to it is
// kept.
void page_10::createPart(const engine::Vec2& point) {
  for (int i = 0; i < 7; ++i) {
    UniformDraw draw;  // each copy draws from a generator of its own
    const int a = draw(-500, 500);
    const int b = draw(-800, 800);
    engine::Sprite* copy = page_parts::drawingCopy(drawingPath);
    if (!copy) continue;
    copy->setPosition(point);
    copy->setScale(0.5f);
    addChild(copy, 15);
    copy->runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::MoveBy::create(1.5f, engine::Vec2(static_cast<float>(-a), -900.f)),
            engine::RotateBy::create(1.5f, static_cast<float>(b))),
        engine::RemoveSelf::create()));
  }
}

// The nest sprite sits inside the clip node, so its box is in that node's coordinates; two
// opposite corners go through world space to the page's, which takes in the clip's scale while it
// grows. Without a nest the box is empty.
engine::Rect page_10::nestBox() const {
  if (!hairSprite || !nestClip || hairKind != kHairNest) return engine::Rect();
  const engine::Rect box = hairSprite->getBoundingBox();
  const engine::Vec2 a = convertToNodeSpace(nestClip->convertToWorldSpace(box.origin));
  const engine::Vec2 b =
      convertToNodeSpace(nestClip->convertToWorldSpace(engine::Vec2(box.getMaxX(), box.getMaxY())));
  return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                      std::abs(b.y - a.y));
}

bool page_10::birdIdle() const {
  return bird && bird->getNumberOfRunningActions() == 0;
}

void page_10::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (touches.empty()) return;
  if (pageState == kStateBetween || isBusy) return;
  const engine::Vec2 p = convertToNodeSpace(touches[0]->getLocation());
  if (pageState == kStateStart) {
    knockHat();
    return;
  }
  if (pageState != kStateHair) return;
  if (hairKind == kHairNest) {
    touchNest(p);
  } else if (hairKind == kHairAfro) {
    touchAfro(p);
  }
}

void page_10::knockHat() {
  if (hat) {
    hat->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveBy::create(0.35f, engine::Vec2(700.f, 300.f)),
                              engine::RotateBy::create(0.35f, 160.f)),
        engine::RemoveSelf::create()));
    hat = nullptr;
  }
  engine::AudioEngine::getInstance()->playEffect("snd/sfx/mole.mp3");
  pageState = kStateBetween;
  after(1.f, [this] { createHair2(); });
}

void page_10::touchNest(const engine::Vec2& p) {
  const bool onHead = headSprite && headSprite->getBoundingBox().containsPoint(p);
  if (onHead || nestBox().containsPoint(p)) {
    engine::log("man touch");
    createHair2Color();
    ++tapCount;
    setSuprise();
    after(2.f, [this] { setnormal(); });
    // tapCount equals kFillsToLand on just one fill of a nest, so the landing cannot start twice.
    // Later fills flap the bird only when it is idle; as it is then no longer idle, the same touch
    // cannot also pass the test below and send it away.
    if (bird && tapCount == kFillsToLand) {
      bird->runAction(repeated(birdFlap, 4));
      bird->runAction(engine::MoveBy::create(1.f, engine::Vec2(-300.f, -300.f)));
    } else if (bird && tapCount > kFillsToLand && birdIdle()) {
      page_content::playNumbered(kBirdSound, std::rand() % 3 + 1);
      bird->runAction(repeated(birdFlap, 2));
    }
  }
  if (bird && bird->getBoundingBox().containsPoint(p) && bird->getPositionY() == birdLanded().y &&
      pageState == kStateHair && birdIdle()) {
    birdLeaves();
  }
}

void page_10::birdLeaves() {
  page_content::playNumbered(kBirdSound, std::rand() % 3 + 1);
  pageState = kStateBetween;
  tapCount = 0;
  isBusy = true;
  bird->runAction(repeated(birdFlap, 4));
  // The bird flies 400 up and is then put back at its waiting place at once, so that the next
  // nest's fifth fill can bring it down with the same relative move.
  bird->runAction(engine::Sequence::create(engine::MoveBy::create(1.f, engine::Vec2(0.f, 400.f)),
                                           engine::MoveTo::create(0.f, birdWaiting())));
  if (nestClip) {
    nestClip->runAction(engine::Sequence::create(
        engine::MoveBy::create(2.f, engine::Vec2(2.f, 800.f)), engine::RemoveSelf::create()));
  }
  // The nest leaves with its copies; neither it nor they may be reached again.
  nestClip = nullptr;
  hairSprite = nullptr;
  setSuprise();
  after(2.f, [this] { setnormal(); });
  after(5.f, [this] {
    createHair();
    resetAni();
  });
}

void page_10::touchAfro(const engine::Vec2& p) {
  if (headSprite && headSprite->getBoundingBox().containsPoint(p)) {
    engine::log("man touch");
    return;
  }
  if (!hairSprite || !hairSprite->getBoundingBox().containsPoint(p)) return;
  engine::log("hair touch");
  ++tapCount;
  if (faceState != 2) setSuprise();
  if (tapCount == kAfroTouchesToBurst) {
    burstAfro();
    return;
  }
  page_content::playNumbered("snd/sfx/sfx_leaves%d.mp3", std::rand() % 2 + 1);
  // Ends the last shake, so that quick touches do not pile up animations on the hair.
  hairSprite->stopAllActions();
  if (afroShake) hairSprite->runAction(afroShake->clone());
  createPart(p);
  after(1.f, [this] { setnormal(); });
}

void page_10::burstAfro() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  isBusy = true;
  // The next nest has to begin at 0, or createHair2Color would take the slots left from an earlier
  // nest for its own.
  tapCount = 0;
  // No hat is left to knock, but kStateStart does not lead to knockHat here: isBusy drops touches
  // for the 5 s until createHair2 sets kStateHair.
  pageState = kStateStart;
  for (const engine::Vec2& at : {engine::Vec2(W / 2.f - 150.f, H / 2.f + 250.f),
                                 engine::Vec2(W / 2.f + 100.f, H / 2.f + 50.f)}) {
    engine::ParticleSystem* burst = engine::ParticleSystem::create(kParticles);
    if (!burst) continue;
    burst->setAutoRemoveOnFinish(true);
    burst->setScale(1.5f);
    burst->setPosition(at);
    addChild(burst, 15);
  }
  engine::AudioEngine::getInstance()->playEffect("snd/page_7/page7_boom2.mp3");
  if (hairSprite) hairSprite->removeFromParentAndCleanup(true);
  hairSprite = nullptr;
  after(2.f, [this] { setnormal(); });
  after(5.f, [this] {
    createHair2();
    setSuprise();
    resetAni();
  });
  for (int i = 0; i < 25; ++i) {
    UniformDraw draw;  // each copy draws from a generator of its own
    const int x = draw(-300, 300);
    const int y = draw(-100, 300);
    // Draws one of the four flights: a copy that starts at offset (100, 200) from the centre and
    // gets row 0 ends at (1000, 700) after 1 s and one full turn.
    const BurstFlight& flight = kBurst[std::rand() % 4];
    engine::Sprite* copy = page_parts::drawingCopy(drawingPath);
    if (!copy) continue;
    copy->setPosition(W / 2.f + static_cast<float>(x), H / 2.f + static_cast<float>(y));
    copy->setScale(0.5f);
    addChild(copy, 15);
    copy->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveBy::create(flight.seconds, flight.move),
                              engine::RotateBy::create(flight.seconds, flight.turn)),
        engine::RemoveSelf::create()));
  }
}
