/*
 * Runs an egg-guarding game: three touches on the swan send it away, then three lizards come for
 * the eggs one at a time. swanState counts the touches, and the third one sets the timer that
 * leads to createEnemy. From there createEnemy and checkDefence pass control to each other through
 * delayed actions: isDefended decides whether an egg is lost, eggCnt holds how many are left and
 * enemyIdx names the egg at stake. A round closes with the remaining eggs vibrating, or with
 * failGame and resetGame when none is left. These timers run on the page itself, so stopAllActions
 * in resetGame ends them together.
 */
#include "story_10_19/page_11.h"

#include <cstdlib>

#include "core/Management.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "story_10_19/page_11_egg.h"
#include "story_10_19/page_11_enemy.h"
#include "story_1_9/PageContent.h"

namespace {

// The eggs in the order they are made: picture, cracked picture, offset from the centre.
struct EggRow {
  // Slot in eggs, and the value enemyIdx has when a lizard comes for this egg. It differs from the
  // row order: the first row is the left egg but fills slot 1, while the right egg fills slot 0.
  int index;
  const char* picture;
  const char* broken;
  float dx, dy;
};
constexpr EggRow kEggRows[page_11::kEggs] = {
    {1, "img/page/page_11/egg_1.png", "img/page/page_11/egg_1_broken.png", -240.f, -70.f},
    {2, "img/page/page_11/egg_2.png", "img/page/page_11/egg_2_broken.png", 0.f, -90.f},
    {0, "img/page/page_11/egg_3.png", "img/page/page_11/egg_3_broken.png", 240.f, -70.f},
};

// Value of enemyCnt for the final lizard; the count starts at 0, so a round has three.
constexpr int kLastEnemy = 2;

}  // namespace

page_11::page_11() : page_frame(11) {}

page_11* page_11::create() {
  return engine::createAutoreleased<page_11>();
}

engine::Scene* page_11::createScene() {
  return sceneFor(create());
}

page_11* page_11::sharedpage_11() {
  return static_cast<page_11*>(livePage(11));
}


void page_11::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  swanState = 0;
  background = engine::Sprite::create("img/page/common/page_bg.png");
  if (background) {
    background->setPosition(W / 2.f, H / 2.f);
    addChild(background, 0);
  }
  if (engine::Sprite* nest = engine::Sprite::create("img/page/page_11/nest.png")) {
    nest->setPosition(W / 2.f, H / 2.f - 200.f);
    addChild(nest, 1);
  }
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
      "img/page/page_11/page11_swan.plist");
  // Both animations serve as templates and are played only through clones, so one object is enough
  // for repeated touches and for each lizard.
  swanAnim = page_content::sheetAnimation("swan face_%d.png", {5, 6}, 0.15f, true);
  lizardAnim = page_content::sheetAnimation("lizard_%d.png", {2, 3}, 0.15f, true);
  keepAnimation(swanAnim);
  keepAnimation(lizardAnim);
  enemyCnt = 0;
  eggCnt = kEggs;
  enemyIdx = 0;
  // Must come before createEgg, which copies drawingPath into each egg.
  createObj();
  createEgg();
  createSwan();
}

void page_11::afterButtons() {
  const char* picture = "img/page/page_11/bird.png";
  retryItem =
      engine::MenuItemImage::create(picture, picture, [this](engine::Ref* s) { callbackRetry(s); });
  if (!retryItem) return;
  engine::Menu* menu = engine::Menu::createWithItem(retryItem);
  menu->setPosition(visibleSize.width - 60.f, 190.f);
  addChild(menu, 12);
  retryItem->setVisible(false);
}

void page_11::createObj() {
  drawingPath = drawingPathFor(Management::sharedManagement()->openMode);
}

void page_11::createEgg() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  for (const EggRow& row : kEggRows) {
    // Cleared first, so an egg whose picture fails to load leaves null in its slot; the loops over
    // eggs test for that.
    eggs[row.index] = nullptr;
    page_11_egg* egg = page_11_egg::gameWithName(row.picture, row.broken);
    if (!egg) continue;
    egg->setPosition(W / 2.f + row.dx, H / 2.f + row.dy);
    addChild(egg, 5);
    egg->eggIndex = row.index;
    egg->drawingPath = drawingPath;
    eggs[row.index] = egg;
  }
}

void page_11::createSwan() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  swanState = 1;
  swanBody = engine::Sprite::create("img/page/page_11/swan_1.png");
  if (swanBody) {
    swanBody->setPosition(W / 2.f + 80.f, H / 2.f + 140.f);
    addChild(swanBody, 10);
  }
  swanFace3 = engine::Sprite::create("img/page/page_11/swan face_3.png");
  if (swanFace3) {
    swanFace3->setPosition(W / 2.f - 100.f, H / 2.f + 500.f);
    // The face turns about this point when the first touch rotates it from 100 degrees to 0.
    swanFace3->setAnchorPoint(engine::Vec2(0.7f, 0.8f));
    swanFace3->setRotation(100.f);
    addChild(swanFace3, 10);
  }
  swanFace4 = engine::Sprite::create("img/page/page_11/swan face_4.png");
  if (swanFace4) {
    swanFace4->setPosition(W / 2.f - 250.f, H / 2.f + 140.f);
    swanFace4->setVisible(false);
    addChild(swanFace4, 10);
  }
}

void page_11::playSwanSound() {
  page_content::playNumbered("snd/page_11/swan_%d.mp3", std::rand() % 2 + 1);
}

void page_11::afterDelay(float seconds, const std::function<void()>& then) {
  runAction(
      engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(then)));
}

void page_11::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (touches.empty() || !swanBody) return;
  // swanBody is a direct child of the page, so its bounding box and this point share the page's
  // coordinates.
  const engine::Vec2 p = convertToNodeSpace(touches[0]->getLocation());
  if (!swanBody->getBoundingBox().containsPoint(p)) return;
  switch (swanState) {
    case 1:
      playSwanSound();
      swanState = 2;
      if (swanFace3) swanFace3->runAction(engine::RotateTo::create(0.5f, 0.f));
      break;
    case 2:
      playSwanSound();
      swanState = 3;
      if (swanFace3) {
        swanFace3->setVisible(false);
        swanFace3->setRotation(100.f);
      }
      if (swanFace4) {
        swanFace4->setVisible(true);
        if (swanAnim) swanFace4->runAction(engine::Repeat::create(swanAnim->clone(), 2));
      }
      break;
    case 3:
      playSwanSound();
      // No case handles state 4, so further touches do nothing and the two timers below cannot be
      // started twice in one round.
      swanState = 4;
      if (swanFace4 && swanAnim) {
        swanFace4->runAction(engine::Repeat::create(swanAnim->clone(), 2));
      }
      // Both delays count from this touch: the swan starts to fade after 1 s and the first lizard
      // comes after 3 s, 1 s after the fade has ended.
      afterDelay(1.f, [this] { hiddenSwan(); });
      afterDelay(3.f, [this] { createEnemy(); });
      break;
    default:
      break;
  }
}

void page_11::hiddenSwan() {
  // The sprites only fade and stay in the page, so the pointers remain valid until resetGame
  // removes them.
  if (swanBody) swanBody->runAction(engine::FadeOut::create(1.f));
  if (swanFace4) swanFace4->runAction(engine::FadeOut::create(1.f));
  playSwanSound();
}

void page_11::createEnemy() {
  // Each lizard starts undefended, so a defence against the previous one does not count for it.
  isDefended = false;
  if (enemyCnt == kLastEnemy) {
    // The final lizard must pick an egg that is still there. With 3 eggs left nothing was lost, so
    // slot 0 is free to be attacked again; with 2 or 1 left, slot 0 or 1 may be empty, but slot 2
    // has not been visited yet.
    enemyIdx = eggCnt > 2 ? 0 : 2;
  } else {
    enemyIdx = enemyCnt;
  }
  engine::log("createEnemy enemyIdx[%d] ", enemyIdx);

  if (page_11_enemy* lizard = page_11_enemy::gameWithName("img/page/page_11/lizard_1.png")) {
    lizard->setScale(4.f);
    lizard->setPosition(page_11_enemy::startPoint(enemyIdx, visibleSize));
    addChild(lizard, 15);
    lizard->side = enemyIdx;
    // The negative x scale mirrors the picture, so this lizard faces the other way.
    if (enemyIdx == 1) lizard->setScale(-4.f, 4.f);
    if (enemyIdx == 2) lizard->setScale(4.f, 4.f);
    // The lizard is the page's child, so the page outlives every step of its walk.
    engine::Animate* chew = lizardAnim ? lizardAnim->clone() : nullptr;
    std::vector<engine::FiniteTimeAction*> walk = {
        engine::MoveTo::create(1.f, page_11_enemy::stopPoint(enemyIdx, visibleSize)),
        engine::DelayTime::create(1.f)};
    if (chew) walk.push_back(engine::Repeat::create(chew, 3));
    walk.push_back(engine::CallFunc::create([this] { playEatSound(); }));
    // A second clone, because an action object keeps its own progress and the first one already
    // sits in the Repeat above.
    if (chew) walk.push_back(chew->clone());
    walk.push_back(engine::DelayTime::create(0.5f));
    walk.push_back(engine::MoveTo::create(1.f, page_11_enemy::leavePoint(enemyIdx, visibleSize)));
    walk.push_back(engine::RemoveSelf::create());
    lizard->runAction(engine::Sequence::create(walk));
  }
  page_content::playNumbered("snd/page_11/rabbit_%d.mp3", std::rand() % 2 + 1);

  if (enemyCnt < kLastEnemy) {
    // checkDefence reads enemyIdx at 3 s and the next createEnemy overwrites it at 5 s, so the
    // check has to stay ahead of it. The timer belongs to the page and runs even when the lizard's
    // picture could not be loaded.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(3.f), engine::CallFunc::create([this] { checkDefence(); }),
        engine::DelayTime::create(2.f), engine::CallFunc::create([this] { createEnemy(); })));
    ++enemyCnt;
    engine::log("createEnemy enemyCnt[%d] ", enemyCnt);
  } else {
    // After the last check no further lizard is queued, and the eggs still visible vibrate 1 s
    // later.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(3.f), engine::CallFunc::create([this] { checkDefence(); }),
        engine::DelayTime::create(1.f), engine::CallFunc::create([this] { setEggVibe(); })));
  }
}

void page_11::playEatSound() {
  page_content::playNumbered("snd/voice/eat_1_%d.mp3", std::rand() % 3 + 1);
}

void page_11::checkDefence() {
  if (isDefended) {
    engine::log("Defence");
    return;
  }
  --eggCnt;
  if (enemyIdx >= 0 && enemyIdx < kEggs && eggs[enemyIdx]) eggs[enemyIdx]->setVisible(false);
  engine::log("Defence fail eggCnt[%d] [%d]", eggCnt, enemyIdx);
  if (eggCnt == 0) {
    // Reached only when all three lizards got through (3, 2, 1, 0). Although it repeats forever,
    // the loop gets one turn: failGame runs after 4 s, and the resetGame it queues 1 s later stops
    // both loops.
    runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(4.f), engine::CallFunc::create([this] { failGame(); }))));
  }
}

void page_11::failGame() {
  engine::log("page_11::failGame()");
  runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::DelayTime::create(1.f), engine::CallFunc::create([this] { resetGame(); }))));
}

void page_11::setEggVibe() {
  for (page_11_egg* egg : eggs) {
    // A lost egg is only hidden by checkDefence, so visibility tells which eggs survived.
    if (egg && egg->isVisible()) egg->setVibe();
  }
}

void page_11::resetGame() {
  playSwanSound();
  if (retryItem) retryItem->setVisible(false);
  // Pending checks, lizards and fail loops must go before the counters are set back, or they would
  // act on the new round. A lizard already walking has its own actions and still leaves by itself.
  stopAllActions();
  unscheduleAllCallbacks();
  // Each member is nulled before its sprite is removed, so none is left pointing at a removed node
  // even if createSwan or createEgg cannot load a picture.
  for (engine::Sprite** part : {&swanBody, &swanFace4, &swanFace3}) {
    engine::Sprite* old = *part;
    *part = nullptr;
    if (old) old->removeFromParentAndCleanup(true);
  }
  for (page_11_egg*& slot : eggs) {
    page_11_egg* old = slot;
    slot = nullptr;
    if (old) old->removeFromParentAndCleanup(true);
  }
  enemyCnt = 0;
  eggCnt = kEggs;
  enemyIdx = 0;
  createEgg();
  createSwan();
}

void page_11::setRetry() {
  if (retryItem) retryItem->setVisible(true);
}

void page_11::callbackRetry(engine::Ref*) {
  // Only a visible button may restart the game; resetGame hides it again.
  if (!retryItem || !retryItem->isVisible()) return;
  resetGame();
}
