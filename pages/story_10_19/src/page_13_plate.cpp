/*
 * Implements a plate whose fruit is eaten piece by piece and then replaced by copies of the
 * drawing. A touch in the kEating state hides one piece and reports a bite to page_13; the last
 * piece puts the plate into kWaiting until a delayed refill brings new pieces. The watermelon
 * differs: after its first three pieces it gets one large copy, and the kSingleCopy state makes
 * that a single bite.
 */
#include "story_10_19/page_13_plate.h"

#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/AudioEngine.h"
#include "story_10_19/PageParts.h"
#include "story_10_19/page_13.h"
#include "story_1_9/PageContent.h"

namespace {

// A piece or a copy of the drawing on a plate: slot, position, z and scale.
struct PieceRow {
  // Index into pieces, counted from 1 in all the tables, so that it can be compared directly with
  // the number of bites.
  int slot;
  const char* picture;  // null for a copy of the drawing
  float x, y;
  int z;
  float scale;
};

constexpr PieceRow kApplePieces[] = {
    {1, "img/page/page_13/apple back_left.png", 100.f, 100.f, 1, 1.f},
    {2, "img/page/page_13/apple_1.png", 160.f, 100.f, 3, 1.f},
    {3, "img/page/page_13/apple back_right.png", 250.f, 100.f, 2, 1.f},
};
constexpr PieceRow kGrapePieces[] = {
    {1, "img/page/page_13/grape_1.png", 100.f, 80.f, 1, 0.7f},
    {2, "img/page/page_13/grape_1.png", 130.f, 60.f, 1, 0.8f},
    {3, "img/page/page_13/grape_1.png", 150.f, 100.f, 1, 0.9f},
    {4, "img/page/page_13/grape_1.png", 170.f, 60.f, 1, 1.f},
    {5, "img/page/page_13/grape_1.png", 220.f, 60.f, 1, 1.f},
    {6, "img/page/page_13/grape_1.png", 205.f, 110.f, 1, 1.f},
};
// The three pictures lie on the same spot, and slot 1 has the highest z. Eating in slot order
// therefore takes off the top picture and uncovers the next.
constexpr PieceRow kMelonPieces[] = {
    {1, "img/page/page_13/wartermellon_1.png", 170.f, 100.f, 3, 1.f},
    {2, "img/page/page_13/wartermellon_2.png", 170.f, 100.f, 2, 1.f},
    {3, "img/page/page_13/wartermellon_3.png", 170.f, 100.f, 1, 1.f},
};
constexpr PieceRow kAppleCopies[] = {
    {1, nullptr, 100.f, 100.f, 1, 0.5f},
    {2, nullptr, 160.f, 100.f, 3, 0.5f},
    {3, nullptr, 250.f, 100.f, 2, 0.5f},
};
constexpr PieceRow kGrapeCopies[] = {
    {1, nullptr, 100.f, 80.f, 1, 0.3f},  {2, nullptr, 130.f, 60.f, 1, 0.3f},
    {3, nullptr, 150.f, 100.f, 1, 0.3f}, {4, nullptr, 170.f, 60.f, 1, 0.35f},
    {5, nullptr, 220.f, 60.f, 1, 0.35f}, {6, nullptr, 205.f, 110.f, 1, 0.35f},
};
constexpr PieceRow kMelonCopy = {1, nullptr, 170.f, 130.f, 3, 1.f};

// The apple plate is eaten front piece first, then left, then right.
constexpr int kAppleOrder[4] = {0, 2, 1, 3};

}  // namespace

page_13_plate* page_13_plate::gameWithName(const char* path) {
  return page_content::makePageObject<page_13_plate>(path);
}

bool page_13_plate::createWithName(const char* path) {
  if (!path || !*path || !initWithFile(path)) return false;
  eatenCount = 0;
  plateState = kEating;
  return true;
}

page_13_plate::~page_13_plate() {
  engine::log("page_13_plate::~page_13_plate(void)");
}

void page_13_plate::onEnter() {
  engine::Sprite::onEnter();
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchOneByOne::createFor(this, false), this);
}

void page_13_plate::onExit() {
  stopAllActions();
  unscheduleAllCallbacks();
  engine::Sprite::onExit();
}

void page_13_plate::update(float) {}

engine::Rect page_13_plate::getRect() const {
  return page_content::centredBox(this);
}

bool page_13_plate::containsTouchLocation(engine::Touch* touch) const {
  return page_content::touchInRect(this, touch, getRect());
}

int page_13_plate::pieceCount() const {
  // Must agree with the number of rows in the tables above, because a plate counts as empty when
  // eatenCount reaches this value.
  return fruitKind == kGrapes ? 6 : 3;
}

void page_13_plate::createFruit() {
  auto put = [this](const PieceRow& row) {
    engine::Sprite* piece = engine::Sprite::create(row.picture);
    // Stored even when it is null, so that hidePiece can recognise a missing picture and skip it.
    pieces[row.slot] = piece;
    if (!piece) return;
    piece->setPosition(row.x, row.y);
    piece->setScale(row.scale);
    addChild(piece, row.z);
  };
  if (fruitKind == kApple) {
    for (const PieceRow& row : kApplePieces) put(row);
  } else if (fruitKind == kGrapes) {
    grapeStem = engine::Sprite::create("img/page/page_13/grape_2.png");
    if (grapeStem) {
      grapeStem->setPosition(210.f, 100.f);
      addChild(grapeStem, 1);
    }
    for (const PieceRow& row : kGrapePieces) put(row);
  } else if (fruitKind == kWatermelon) {
    for (const PieceRow& row : kMelonPieces) put(row);
  }
}

// Leaves the slot null when the page is gone or the drawing gives no copy. The plate can still be
// eaten then, since bites are counted whether or not a piece is there to hide.
void page_13_plate::putCopy(int slot, const engine::Vec2& at, int z, float scale) {
  page_13* page = page_13::sharedpage_13();
  engine::Sprite* copy = page ? page_parts::drawingCopy(page->drawingPath) : nullptr;
  pieces[slot] = copy;
  if (!copy) return;
  copy->setPosition(at);
  copy->setScale(scale);
  addChild(copy, z);
}

// Runs some time after the last bite and opens the plate for touches again by leaving kWaiting.
// The eat point is given here, so one emptied plate counts once, however many pieces it had.
void page_13_plate::refill() {
  plateState = kEating;
  eatenCount = 0;
  if (page_13* page = page_13::sharedpage_13()) page->setEatPoint();
  auto copies = [this](const PieceRow* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      putCopy(rows[i].slot, {rows[i].x, rows[i].y}, rows[i].z, rows[i].scale);
    }
  };
  if (fruitKind == kApple) {
    // Each slot is emptied before it is removed, so that a copy that cannot be made leaves the
    // slot empty, never pointing at a removed piece.
    for (int slot = 1; slot <= 3; ++slot) {
      engine::Sprite* old = pieces[slot];
      pieces[slot] = nullptr;
      if (old) old->removeFromParentAndCleanup(true);
    }
    copies(kAppleCopies, 3);
  } else if (fruitKind == kGrapes) {
    copies(kGrapeCopies, 6);
    if (grapeStem) grapeStem->setVisible(true);
  } else if (fruitKind == kWatermelon) {
    // Overrides the kEating set at the top, so from now on one bite empties this plate.
    plateState = kSingleCopy;
    putCopy(kMelonCopy.slot, {kMelonCopy.x, kMelonCopy.y}, kMelonCopy.z, kMelonCopy.scale);
  }
}

void page_13_plate::hidePiece(int slot) {
  // Slot 0, numbers past the end and empty slots are ignored, so callers may pass a bite count
  // without checking it.
  if (slot >= 1 && slot < static_cast<int>(pieces.size()) && pieces[slot]) {
    pieces[slot]->setVisible(false);
  }
}

bool page_13_plate::onTouchBegan(engine::Touch* touch, engine::Event*) {
  page_13* page = page_13::sharedpage_13();
  if (!page) return false;
  // Eat points up to 14 still allow eating; from 15 on, a touch brings only the full sound. This
  // stands before the hit test, so the touch need not be on the plate.
  if (page->eatPoint > 14) {
    auto* audio = engine::AudioEngine::getInstance();
    audio->stopEffect(effectId);
    effectId = page_content::playNumbered("snd/page_13/full_%d.mp3", std::rand() % 2 + 1);
    return false;
  }
  if (!containsTouchLocation(touch)) return false;
  if (plateState == kEating) {
    page->setEat();
    ++eatenCount;
    // Only the apple goes through the order table. For grapes and watermelon the bite number is
    // itself the slot.
    hidePiece(fruitKind == kApple && eatenCount <= 3 ? kAppleOrder[eatenCount] : eatenCount);
    // The stem goes with the sixth and last grape, and refill shows it again.
    if (fruitKind == kGrapes && eatenCount == 6 && grapeStem) grapeStem->setVisible(false);
    if (eatenCount == pieceCount()) {
      // Neither branch of this method accepts kWaiting, so further touches cannot start a second
      // refill during the delay.
      plateState = kWaiting;
      page->minionset(fruitKind);
      runAction(engine::Sequence::create(engine::DelayTime::create(0.4f),
                                         engine::CallFunc::create([this] { refill(); })));
    }
  } else if (plateState == kSingleCopy && fruitKind == kWatermelon) {
    page->setEat();
    plateState = kWaiting;
    hidePiece(1);
    page->minionset(kWatermelon);
    // The single copy waits 1 second for its refill, against 0.4 for a plate eaten in pieces.
    runAction(engine::Sequence::create(engine::DelayTime::create(1.f),
                                       engine::CallFunc::create([this] { refill(); })));
  }
  // The touch is never claimed, so the other plates and the page can react to it too, and the
  // empty move and end handlers get nothing to do.
  return false;
}

void page_13_plate::onTouchMoved(engine::Touch*, engine::Event*) {}
void page_13_plate::onTouchEnded(engine::Touch*, engine::Event*) {}
