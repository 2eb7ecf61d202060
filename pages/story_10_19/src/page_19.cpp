/*
 * Fills a page where touching one of three invisible spots throws a handful of copies of the
 * child's drawing, while a strip scrolls along the top and animals drop by. The menu items made in
 * createBG lead through their callbacks to throwCopies, which takes sound, area and scale from a
 * table. afterButtons starts the two clocks: update moves the strip each frame and animalsndupdate
 * sends an animal every 8 seconds. createBG also lays a fixed physics floor along the lower edge.
 */
#include "story_10_19/page_19.h"

#include <cstdlib>

#include "core/Management.h"
#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "story_10_19/page_19_obj.h"
#include "story_1_9/PageContent.h"
#include "story_1_9/UniformDraw.h"

namespace {

constexpr const char* kStripPicture = "img/page/page_19/page19_obj.png";
constexpr float kStripY = 50.f;  // below the top edge
constexpr uint32_t kFloorMask = 4;

}  // namespace

page_19::page_19() : page_frame(19) {}

page_19* page_19::create() {
  return engine::createAutoreleased<page_19>();
}

engine::Scene* page_19::createScene() {
  return sceneFor(create());
}

// The cast is unchecked, so the number must be the one this class passes to page_frame in its
// constructor.
page_19* page_19::sharedpage_19() {
  return static_cast<page_19*>(livePage(19));
}


void page_19::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  background =
      page_content::addPicture(this, "img/page/common/page_bg.png", {W / 2.f, H / 2.f}, 10);
  page_content::addPicture(this, "img/page/page_19/page_2.png", {W / 2.f, H / 2.f - 20.f}, 26);
  createObj();
  struct Spot {
    engine::Vec2 at;
    void (page_19::*callback)(engine::Ref*);
  };
  const Spot spots[] = {
      {{W / 2.f + 200.f, H / 2.f + 150.f}, &page_19::callbackdummy1},
      {{W / 2.f + 200.f, H / 2.f - 200.f}, &page_19::callbackdummy2},
      {{W / 2.f - 330.f, H / 2.f - 30.f}, &page_19::callbackdummy3},
  };
  std::vector<engine::MenuItemImage*> items;
  for (const Spot& spot : spots) {
    // The lambda keeps its own copy of the member pointer, because the spots table is gone once
    // createBG returns and the touches come later.
    auto callback = spot.callback;
    engine::MenuItemImage* item = engine::MenuItemImage::create(
        "img/dummy/dummy_1.png", "img/dummy/dummy_1.png",
        [this, callback](engine::Ref* sender) { (this->*callback)(sender); });
    if (!item) continue;
    // Each item gets a menu of its own, so placing the menu places that one spot.
    engine::Menu* menu = engine::Menu::createWithItem(item);
    menu->setPosition(spot.at);
    addChild(menu, 12);
    items.push_back(item);
  }
  // Invisible, and still touchable.
  for (engine::MenuItemImage* item : items) item->setOpacity(0);

  floor = engine::Node::create();
  engine::PhysicsBody* body = engine::PhysicsBody::createBox(engine::Size(W, 10.f));
  // The box is 10 high and centred on y = 0, so its upper face lies 5 above the lower edge. Being
  // non-dynamic, it stays where it is when something lands on it.
  body->setDynamic(false);
  body->setCategoryBitmask(kFloorMask);
  body->setContactTestBitmask(kFloorMask);
  engine::setPhysicsBody(floor, body);
  floor->setPosition(W / 2.f, 0.f);
  floor->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  addChild(floor, 0);
}

void page_19::createObj() {
  drawingPath = drawingPathFor(Management::sharedManagement()->openMode);
}

void page_19::afterButtons() {
  schedule([this](float dt) { animalsndupdate(dt); }, 8.f, "animalsndupdate");
  const float H = visibleSize.height;
  stripA =
      page_content::addPicture(this, kStripPicture, {visibleSize.width / 2.f, H - kStripY}, 30);
  // The second strip is placed from the first one's position and width, so it is made only if the
  // first exists. They start edge to edge, with the first centred on the page.
  if (stripA) {
    stripB = page_content::addPicture(
        this, kStripPicture, {stripA->getPositionX() + stripA->getContentSize().width, H - kStripY},
        30);
  }
  scheduleUpdate();
}

void page_19::update(float) {
  // One strip alone cannot scroll, as each is placed relative to the other when it wraps.
  if (!stripA || !stripB) return;
  const float y = visibleSize.height - kStripY;
  const float wA = stripA->getContentSize().width;
  const float wB = stripB->getContentSize().width;
  // A strip's position is its centre, so below minus half its width it has left the page on the
  // left. With strips 1000 wide, one at -501 has its right edge at -1; its partner is at 499, so
  // it jumps to 1499 and joins on again.
  if (stripA->getPositionX() < -wA / 2.f) stripA->setPosition(stripB->getPositionX() + wB, y);
  if (stripB->getPositionX() < -wB / 2.f) stripB->setPosition(stripA->getPositionX() + wA, y);
  // Both move by the same amount after the wrap, which keeps them exactly one width apart. The
  // step is per frame and does not depend on the elapsed time.
  stripA->setPositionX(stripA->getPositionX() - kStripStep);
  stripB->setPositionX(stripB->getPositionX() - kStripStep);
}

void page_19::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (touches.empty()) return;
  (void)touches[0]->getLocation();
}

void page_19::callbackdummy1(engine::Ref*) {
  throwCopies(1);
}

void page_19::callbackdummy2(engine::Ref*) {
  throwCopies(2);
}

void page_19::callbackdummy3(engine::Ref*) {
  throwCopies(3);
}

// The spot must be 1, 2 or 3, as the callbacks pass it: it is used as a table index without a
// check.
void page_19::throwCopies(int spot) {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  struct Spot {
    const char* sound;
    float x0, x1, y0, y1;
    float scale;
  };
  const Spot spots[3] = {
      {"snd/page_19/drop_1.mp3", W / 2.f + 150.f, W / 2.f + 250.f, H / 2.f + 120.f, H / 2.f + 180.f,
       0.3f},
      {"snd/page_19/drop_2.mp3", W / 2.f + 120.f, W / 2.f + 280.f, H / 2.f - 200.f, H / 2.f - 150.f,
       0.7f},
      {"snd/page_19/drop_3.mp3", W / 2.f - 380.f, W / 2.f - 280.f, H / 2.f - 50.f, H / 2.f + 20.f,
       0.5f},
  };
  const Spot& s = spots[spot - 1];
  engine::AudioEngine::getInstance()->playEffect(s.sound);
  // One run of draws for the whole touch; the bounds are cut to whole numbers toward zero.
  UniformDraw draw;
  for (int i = 0; i < kCopiesPerTouch; ++i) {
    // Each copy lands at its own random point in the spot's area. On a 1280 x 720 page spot 1
    // gives x from 790 to 890 and y from 480 to 540.
    const int x = draw(static_cast<int>(s.x0), static_cast<int>(s.x1));
    const int y = draw(static_cast<int>(s.y0), static_cast<int>(s.y1));
    page_19_obj* copy = page_19_obj::gameWithName(drawingPath.c_str());
    // A copy that cannot be made is skipped, and the remaining ones are still thrown.
    if (!copy) continue;
    copy->setPosition(static_cast<float>(x), static_cast<float>(y));
    addChild(copy, 30);
    copy->setScale(s.scale);
  }
}

// Picks one of four animals, plays its sound and sends its picture on a short visit. The sound is
// heard even if the picture cannot be loaded.
void page_19::animalsndupdate(float) {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  // The number selects both the table row and the movement in the switch, so the two must keep the
  // same order.
  const int a = std::rand() % 4;
  struct Animal {
    const char* sound;
    const char* picture;
    engine::Vec2 start;
  };
  const Animal animals[4] = {
      {"snd/page_19/cow.mp3", "img/page/page_19/page19_cha4.png", {W + 200.f, -200.f}},
      {"snd/page_19/dog1.mp3", "img/page/page_19/page19_cha1.png", {W / 2.f - 300.f, -200.f}},
      {"snd/page_19/pig1.mp3", "img/page/page_19/page19_cha2.png", {W + 200.f, H + 200.f}},
      {"snd/page_19/sfx_sleep_lamb_03.mp3",
       "img/page/page_19/page19_cha3.png",
       {W / 2.f + 700.f, -200.f}},
  };
  const Animal& animal = animals[a];
  engine::AudioEngine::getInstance()->playEffect(animal.sound);
  engine::Sprite* sprite = page_content::addPicture(this, animal.picture, animal.start, 50);
  if (!sprite) return;
  engine::FiniteTimeAction* visit = nullptr;
  switch (a) {
    case 0:  // the cow peeks in from the lower right and back
      // From (W + 200, -200) it comes to (W - 200, 250), waits a second and leaves the way it
      // came, 1.6 seconds in all.
      visit = engine::Sequence::create(
          engine::EaseBounceOut::create(engine::MoveBy::create(0.45f, engine::Vec2(-400.f, 450.f))),
          engine::DelayTime::create(1.f),
          engine::MoveBy::create(0.15f, engine::Vec2(400.f, -450.f)));
      break;
    case 1:  // the dog jumps across to the right
      // The jump starts and ends 200 below the page and peaks 700 higher, at y = 500.
      visit = engine::JumpBy::create(1.f, engine::Vec2(1000.f, 0.f), 700.f, 1);
      break;
    case 2:  // the pig peeks in from the upper right and back
      // Its way out is slightly longer than its way in, which does no harm because the sprite is
      // removed at the end.
      visit = engine::Sequence::create(engine::EaseBounceOut::create(engine::MoveBy::create(
                                           0.45f, engine::Vec2(-390.f, -430.f))),
                                       engine::DelayTime::create(1.f),
                                       engine::MoveBy::create(0.15f, engine::Vec2(400.f, 450.f)));
      break;
    default:  // the lamb jumps across to the left
      visit = engine::JumpBy::create(1.f, engine::Vec2(-1100.f, 0.f), 700.f, 1);
      break;
  }
  // Removing itself last keeps the sprites from piling up. The longest visit takes 1.6 seconds, so
  // it is over well before the next animal is due.
  sprite->runAction(engine::Sequence::create(visit, engine::RemoveSelf::create()));
}
