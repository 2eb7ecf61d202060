// Menus and image items: when a menu claims a touch, selection while moving, activation on
// release, the menu staying alive through its callback, hit edges and opacity cascading.

#include <gtest/gtest.h>

#include <fstream>

#include "PngFixture.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

namespace engine::test {
namespace {

using engine::testing::EngineTest;

// A fully opaque w x h RGBA picture.
std::vector<uint8_t> solidPng(uint32_t w, uint32_t h) {
  PngLayout png;
  png.width = w;
  png.height = h;
  for (uint32_t y = 0; y < h; ++y) {
    // Each row starts with filter byte 0, followed by w * 4 sample bytes, so a 100 x 50 picture
    // has 50 * 401 = 20050 bytes.
    png.scanlines.push_back(0);
    for (uint32_t x = 0; x < w * 4; ++x) png.scanlines.push_back(200);
  }
  return makePng(png);
}

// Each test starts with a running scene and two button pictures on disk. Items made by addItem
// report through fired, so the tests can check which ones were activated and in what order.
class MenuTest : public EngineTest {
 protected:
  void SetUp() override {
    scene = Scene::create();
    harness().runScene(scene);
    button = writePicture("button.png", 100, 50);
    pressed = writePicture("pressed.png", 100, 50);
  }
  std::string writePicture(const std::string& name, uint32_t w, uint32_t h) {
    std::string path = harness().writablePath() + name;
    auto bytes = solidPng(w, h);
    // Binary mode keeps the bytes unchanged, and the unnamed stream closes at the end of the
    // statement, so the picture is complete before an item loads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // A menu at the origin with one 100 x 50 item centred on `at`, noting its activations.
  MenuItemImage* addItem(Menu* menu, const Vec2& at, const std::string& name) {
    // The name is copied into the callback because the parameter may be gone by the time of a tap.
    // The callback also keeps this, so it must not run after the fixture is destroyed.
    MenuItemImage* item =
        MenuItemImage::create(button, pressed, [this, name](Ref*) { fired.push_back(name); });
    item->setPosition(at);
    menu->addChild(item);
    return item;
  }

  Scene* scene = nullptr;
  std::string button;
  std::string pressed;
  std::vector<std::string> fired;
};

TEST_F(MenuTest, AMenuIsScreenSizedAndPlacesItemsFromTheScreenCentre) {
  Menu* menu = Menu::create();
  EXPECT_EQ(menu->getContentSize(), Size(1024, 768));
  EXPECT_EQ(menu->getPosition(), Vec2(512, 384));
  MenuItemImage* item = MenuItemImage::create(button, pressed);
  menu->addChild(item);
  scene->addChild(menu);
  EXPECT_EQ(item->getContentSize(), Size(100, 50));
  // An item at its default position shows up at the screen centre, so item positions count from
  // the menu's own position. The other tests move the menu to zero to make item and screen
  // coordinates the same.
  EXPECT_EQ(item->convertToWorldSpaceAR(Vec2::ZERO), Vec2(512, 384));
}

TEST_F(MenuTest, ClaimsOnlyWhenItAndItsAncestorsAndTheItemAreUsable) {
  struct Row {
    const char* what;
    bool menuVisible, menuEnabled, parentVisible, itemVisible, itemEnabled;
    Vec2 touch;
    bool activates;
  };
  // The first row is the usable case, and each later row changes just one thing, so a failure
  // points at a single condition.
  const Row rows[] = {
      {"all usable", true, true, true, true, true, {200, 100}, true},
      {"menu hidden", false, true, true, true, true, {200, 100}, false},
      {"menu disabled", true, false, true, true, true, {200, 100}, false},
      {"parent hidden", true, true, false, true, true, {200, 100}, false},
      {"item hidden", true, true, true, false, true, {200, 100}, false},
      {"item disabled", true, true, true, true, false, {200, 100}, false},
      {"missed the item", true, true, true, true, true, {400, 100}, false},
  };
  for (const Row& r : rows) {
    fired.clear();
    // Removes the previous row's menu, which could otherwise claim this row's tap.
    scene->removeAllChildren();
    Node* parent = Node::create();
    scene->addChild(parent);
    Menu* menu = Menu::create();
    menu->setPosition(Vec2::ZERO);
    parent->addChild(menu);
    MenuItemImage* item = addItem(menu, {200, 100}, "item");
    // What lies below the menu sees a touch only when the menu did not claim it.
    int below = 0;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { ++below; };
    // The listener hangs on the parent, below the menu. In the "parent hidden" row it must still
    // get the touch although its own node is hidden, while the menu must not claim it.
    harness().director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(all, parent);
    menu->setVisible(r.menuVisible);
    menu->setEnabled(r.menuEnabled);
    parent->setVisible(r.parentVisible);
    item->setVisible(r.itemVisible);
    item->setEnabled(r.itemEnabled);
    harness().tap(r.touch);
    EXPECT_EQ(fired.size(), r.activates ? 1u : 0u) << r.what;
    // A touch goes to the menu or to what lies below, never to both and never to neither.
    EXPECT_EQ(below, r.activates ? 0 : 1) << r.what;
  }
}

TEST_F(MenuTest, HitTestIncludesTheEdgesAndNothingBeyond) {
  Menu* menu = Menu::create();
  menu->setPosition(Vec2::ZERO);
  scene->addChild(menu);
  addItem(menu, {200, 100}, "item");  // covers x 150..250, y 75..125
  struct Row {
    Vec2 touch;
    bool hit;
  };
  // Half of 100 x 50 around 200,100 gives the limits 150, 250, 75 and 125. Touches exactly on two
  // opposite corners hit, and touches half a unit outside each side miss.
  const Row rows[] = {{{150, 75}, true},      {{250, 125}, true},    {{149.5f, 100}, false},
                      {{250.5f, 100}, false}, {{200, 74.5f}, false}, {{200, 125.5f}, false}};
  for (const Row& r : rows) {
    fired.clear();
    harness().tap(r.touch);
    EXPECT_EQ(!fired.empty(), r.hit) << r.touch.x << "," << r.touch.y;
  }
}

TEST_F(MenuTest, MovingChangesTheSelectionAndReleaseActivatesTheItemUnderTheFinger) {
  Menu* menu = Menu::create();
  menu->setPosition(Vec2::ZERO);
  scene->addChild(menu);
  MenuItemImage* a = addItem(menu, {100, 100}, "a");
  MenuItemImage* b = addItem(menu, {300, 100}, "b");
  harness().touchBegin(0, {100, 100});
  // The touch is checked only after a step, which gives the engine a frame to deal with it.
  harness().step();
  EXPECT_TRUE(a->isSelected());
  EXPECT_TRUE(a->getSelectedImage()->isVisible());
  EXPECT_FALSE(a->getNormalImage()->isVisible());
  harness().touchMove(0, {300, 100});
  harness().step();
  EXPECT_FALSE(a->isSelected());
  EXPECT_TRUE(b->isSelected());
  harness().touchEnd(0, {300, 100});
  harness().step();
  // Only the item under the finger at release fires; the one where the touch began does not.
  EXPECT_EQ(fired, (std::vector<std::string>{"b"}));
  EXPECT_FALSE(b->isSelected());
  EXPECT_TRUE(b->getNormalImage()->isVisible());

  // Dragged off every item: nothing fires.
  fired.clear();
  // The touch starts on item a and ends where there is no item, so the selection must be dropped
  // as well.
  harness().drag({100, 100}, {600, 600});
  EXPECT_TRUE(fired.empty());
  EXPECT_FALSE(a->isSelected());
}

TEST_F(MenuTest, TheMenuStaysAliveWhileItsCallbackTearsDownTheScreen) {
  Node* screen = Node::create();
  scene->addChild(screen);
  Menu* menu = Menu::create();
  menu->setPosition(Vec2::ZERO);
  screen->addChild(menu);
  // The menu has to hold on to itself and the item while the callback runs, since removing the
  // screen ends the scene's hold on both. The callback then still uses the sender, and the menu
  // still has work to finish after it returns.
  MenuItemImage* item = MenuItemImage::create(button, pressed, [&](Ref* sender) {
    screen->removeFromParent();  // drops the last outside reference to the menu and item
    // Reading the sender after the removal shows both that it still exists and that it has left
    // the stage.
    fired.push_back(static_cast<Node*>(sender)->isRunning() ? "running" : "off stage");
  });
  item->setPosition(200, 100);
  menu->addChild(item);
  harness().tap({200, 100});  // ASan would flag any touch of a freed menu or item
  EXPECT_EQ(fired, (std::vector<std::string>{"off stage"}));
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(MenuTest, ASecondFingerDoesNotTakeOverATrackedMenu) {
  Menu* menu = Menu::create();
  menu->setPosition(Vec2::ZERO);
  scene->addChild(menu);
  addItem(menu, {100, 100}, "a");
  addItem(menu, {300, 100}, "b");
  harness().touchBegin(0, {100, 100});
  // The second finger lands on item b while the first is tracked. Its release comes first and must
  // neither fire b nor end the tracking, so the first finger's release still fires a.
  harness().touchBegin(1, {300, 100});
  harness().step();
  harness().touchEnd(1, {300, 100});
  harness().touchEnd(0, {100, 100});
  harness().step();
  EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
}

TEST_F(MenuTest, MenusAndItemsCascadeOpacity) {
  Menu* menu = Menu::create();
  scene->addChild(menu);
  MenuItemImage* item = addItem(menu, {0, 0}, "i");
  menu->setOpacity(128);
  EXPECT_EQ(item->getDisplayedOpacity(), 128);
  EXPECT_EQ(item->getNormalImage()->getDisplayedOpacity(), 128);
  item->setOpacity(128);
  // Opacities multiply down the tree: 128 from the menu and 128 from the item give 128 * 128 /
  // 255, about 64.
  EXPECT_EQ(item->getNormalImage()->getDisplayedOpacity(), 64);
}

TEST_F(MenuTest, AnItemWithoutItsPictureIsNullAndLogged) {
  harness().clearLog();
  EXPECT_EQ(MenuItemImage::create(harness().writablePath() + "missing.png", pressed), nullptr);
  EXPECT_TRUE(harness().logContains("missing.png"));
  // A missing pressed picture leaves the item with its normal one.
  MenuItemImage* item = MenuItemImage::create(button, harness().writablePath() + "nope.png");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getSelectedImage(), nullptr);
  // With no pressed picture to show, selecting must leave the normal one visible, or the item
  // would vanish under the finger.
  item->selected();
  EXPECT_TRUE(item->getNormalImage()->isVisible());
}

TEST_F(MenuTest, ADisabledPictureShowsWhileDisabled) {
  std::string grey = writePicture("grey.png", 100, 50);
  MenuItemImage* item = MenuItemImage::create(button, pressed, grey, nullptr);
  // The disabled picture takes the normal one's place and does not cover it; enabling the item
  // swaps them back.
  item->setEnabled(false);
  EXPECT_TRUE(item->getDisabledImage()->isVisible());
  EXPECT_FALSE(item->getNormalImage()->isVisible());
  item->setEnabled(true);
  EXPECT_FALSE(item->getDisabledImage()->isVisible());
  EXPECT_TRUE(item->getNormalImage()->isVisible());
}

}  // namespace
}  // namespace engine::test
