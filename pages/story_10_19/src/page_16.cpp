/*
 * Runs a skewer game: a character appears, a stick rises, touches thread pieces onto it and
 * further touches eat them off. skewerPhase decides what a touch does, going from kThreading
 * through kFull, kMoving and kEating to kFinished; delayed actions make the steps that need a
 * pause. pieceCount is the next free slot while threading and the number of pieces left while
 * eating. After the last bite restartGame moves on to the next character and the cycle begins
 * again at createChar.
 */
#include "story_10_19/page_16.h"

#include <cstdio>

#include "core/Management.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "story_10_19/PageParts.h"
#include "story_1_9/PageContent.h"

namespace {

constexpr float kFlightStep = 0.08f;  // a piece flies (5 - slot) steps to its place
constexpr float kStickRise = 0.65f;
const engine::Vec2 kPieceStart(0.f, 700.f);  // above the stick's top, in its coordinates
const engine::Color3B kGlowTint(10, 50, 250);
constexpr int kGlowingCharacter = 2;
constexpr int kSecondVoiceAt = 3;  // pieces left when the character speaks again

// "img/page/page_16/...%d..." with the character number.
std::string numbered(const char* pattern, int number) {
  char path[96];
  std::snprintf(path, sizeof path, pattern, number);
  return path;
}

}  // namespace

const std::array<engine::Vec2, page_16::kPieceCount> page_16::pieceSlots = {{
    {170.f, 290.f},
    {135.f, 360.f},
    {110.f, 440.f},
    {67.f, 550.f},
    {40.f, 640.f},
}};

page_16::page_16() : page_frame(16) {}

page_16* page_16::create() {
  return engine::createAutoreleased<page_16>();
}

engine::Scene* page_16::createScene() {
  return sceneFor(create());
}

page_16* page_16::sharedpage_16() {
  return static_cast<page_16*>(livePage(16));
}


void page_16::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  background = page_content::addPicture(this, "img/page/common/page_bg.png", {W / 2.f, H / 2.f}, 0);
  createObj();
  page_content::addPicture(this, "img/page/page_16/page16_2.png", {W / 2.f, H / 2.f}, 10);
  // The call fires 1.5 seconds later, so charNumber is already 1 when createChar reads it.
  runAction(page_content::delayed(1.5f, [this] { createChar(); }));
  pieceCount = 0;
  skewerPhase = kWaiting;
  charNumber = 1;
}

void page_16::createObj() {
  drawingPath = drawingPathFor(Management::sharedManagement()->openMode);
}

// Takes a pattern with one %d, filled with charNumber. The old face goes first, and character is
// null afterwards if the new picture cannot be loaded, so callers test it before animating.
void page_16::setFace(const char* picture) {
  page_content::removeAndForget(character);
  character = engine::Sprite::create(numbered(picture, charNumber));
  if (!character) return;
  character->setPosition(visibleSize.width / 2.f - 23.f, visibleSize.height / 2.f + 140.f);
  addChild(character, 11);
}

void page_16::createChar() {
  page_content::playNumbered("snd/page_16/char_%d_1.mp3", charNumber);
  setFace("img/page/page_16/page16_chr%d_0.png");
  if (character) {
    character->runAction(engine::Sequence::create(engine::ScaleTo::create(0.15f, 1.05f),
                                                  engine::ScaleTo::create(0.15f, 1.f)));
  }
  runAction(page_content::delayed(1.5f, [this] { createStick(); }));
}

void page_16::createStick() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  stick = engine::Sprite::create(numbered("img/page/page_16/page16_stick%d.png", charNumber));
  if (stick) {
    stick->setPosition(W / 2.f + 200.f, H / 2.f - 800.f);
    addChild(stick, 12);
    // The ease pulls the stick back a little before it climbs 700 units.
    stick->runAction(engine::EaseBackIn::create(
        engine::MoveTo::create(kStickRise, engine::Vec2(W / 2.f + 200.f, H / 2.f - 100.f))));
  }
  if (charNumber == kGlowingCharacter) {
    engine::Sprite* glow = engine::Sprite::create("img/page/page_16/page16_stick2_1.png");
    if (glow && stick) {
      const engine::Size s = stick->getContentSize();
      glow->setPosition(s.width / 2.f - 10.f, s.height / 2.f - 170.f);
      glow->setColor(kGlowTint);
      glow->setAnchorPoint(engine::Vec2(0.45f, 0.3f));
      glow->setBlendFunc(engine::BlendFunc{engine::blend::ONE, engine::blend::ONE});
      // As a child at z-order -1 the glow is drawn behind the stick's own picture, moves with it
      // and is removed with it.
      stick->addChild(glow, -1);
      // The endless pulse runs on the glow and not on the stick: onTouchesBegan waits until the
      // stick has no running actions, so a loop on the stick itself would block threading for
      // good.
      glow->runAction(engine::RepeatForever::create(engine::Sequence::create(
          engine::ScaleTo::create(0.55f, 1.1f), engine::ScaleTo::create(0.55f, 1.f),
          engine::DelayTime::create(2.f))));
    }
    engine::AudioEngine::getInstance()->playEffect("snd/page_16/light.mp3");
  } else {
    page_content::mascotVoice();
  }
  skewerPhase = kThreading;
}

void page_16::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {
  // Threading waits for the stick to finish rising. A single touch does one step at most, since
  // addObj changes the phase through a delay and movestick is followed by kMoving, not kEating.
  if (skewerPhase == kThreading && pieceCount < kPieceCount && stick &&
      stick->getNumberOfRunningActions() == 0) {
    addObj();
  }
  if (skewerPhase == kFull) {
    movestick();
    skewerPhase = kMoving;
  }
  if (skewerPhase == kEating && pieceCount > 0) removeObj();
}

void page_16::addObj() {
  const int n = pieceCount;
  engine::log("cntObj [%d]", n);
  page_content::playNumbered("snd/page_16/chop_%d.mp3", charNumber);
  // Clear the slot before a copy that may fail, so it never holds anything but its own piece.
  pieces[n] = nullptr;
  engine::Sprite* piece = nullptr;
  // Slots 0, 2 and 4 get the child's drawing, slots 1 and 3 the character's two foods.
  if (n % 2 == 0) {
    piece = page_parts::drawingCopy(drawingPath);
  } else {
    const char* food =
        n == 1 ? "img/page/page_16/page16_obj%d_1.png" : "img/page/page_16/page16_obj%d_2.png";
    piece = engine::Sprite::create(numbered(food, charNumber));
  }
  if (piece) {
    piece->setPosition(kPieceStart);
    stick->addChild(piece, n);
    // Later pieces have less far to fall and get less time: slot 0 takes 5 x 0.08 = 0.4 seconds,
    // slot 4 takes 0.08.
    piece->runAction(
        engine::MoveTo::create(static_cast<float>(kPieceCount - n) * kFlightStep, pieceSlots[n]));
    pieces[n] = piece;
  }
  // A piece that could not be made still uses up its slot, so the stick always fills after the
  // same number of touches.
  pieceCount = n + 1;
  if (pieceCount == kPieceCount) runAction(page_content::delayed(1.f, [this] { setallStick(); }));
}

void page_16::setallStick() {
  skewerPhase = kFull;
}

void page_16::movestick() {
  page_content::mascotVoice();
  if (stick) {
    // The pieces are children of the stick, so they shrink, move and tilt along with it.
    stick->setScale(0.4f);
    stick->setPosition(visibleSize.width / 2.f + 160.f, visibleSize.height / 2.f + 160.f);
    stick->setRotation(30.f);
  }
  setFace("img/page/page_16/page16_chr%d_1.png");
  runAction(page_content::delayed(1.f, [this] { setMovedStick(); }));
}

void page_16::setMovedStick() {
  skewerPhase = kEating;
}

void page_16::removeObj() {
  // Eats from the last slot backwards. An empty slot is harmless here and counts as a bite.
  page_content::removeAndForget(pieces[pieceCount - 1]);
  --pieceCount;
  page_content::playNumbered("snd/page_16/eat_%d.mp3", charNumber);
  // With five pieces this is reached on the second bite.
  if (pieceCount == kSecondVoiceAt)
    page_content::playNumbered("snd/page_16/char_%d_2.mp3", charNumber);
  if (pieceCount != 0) return;
  page_content::playNumbered("snd/page_16/full_%d.mp3", charNumber);
  setFace("img/page/page_16/page16_chr%d_2.png");
  skewerPhase = kFinished;
  // The pieces went with their bites; the stick takes its glow with it.
  pieces.fill(nullptr);
  page_content::removeAndForget(stick);
  runAction(page_content::delayed(3.f, [this] { restartGame(); }));
}

void page_16::restartGame() {
  // Counts up by one and wraps from kCharacterCount back to 1.
  charNumber = charNumber % kCharacterCount + 1;
  pieceCount = 0;
  page_content::removeAndForget(character);
  createChar();
}
