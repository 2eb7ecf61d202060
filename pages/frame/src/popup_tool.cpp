/*
 * Lets the player pick brush size and colour in a panel above the running scene. A choice is
 * written straight into the shared page_draw and shown in the panel at once, so there is no
 * confirm step. create() registers the picker as the open one, show() builds the panel and
 * attaches it, and a touch that ends outside the panel calls dismiss(), which undoes both and
 * gives up the creation reference.
 */
#include "frame/popup_tool.h"

#include <cstdio>

#include "core/SharedTables.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/EaseBackOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "frame/page_draw.h"

namespace {

constexpr const char* kPopSound = "snd/sfx/pop_small.wav";
// The largest 32-bit signed value, so no sibling can have a higher z order.
constexpr int kTopZOrder = 2147483647;

popup_tool* s_open = nullptr;

engine::Sprite* addSprite(engine::Node* parent, const char* picture, const engine::Vec2& at,
                          int z) {
  engine::Sprite* sprite = engine::Sprite::create(picture);
  if (!sprite) return nullptr;
  sprite->setPosition(at);
  parent->addChild(sprite, z);
  return sprite;
}

// The tag goes on the item, which is what the callback receives as sender, while the position goes
// on the menu around it. Returns null, adding nothing, if the item can't be created.
engine::MenuItemImage* addButton(engine::Node* parent, const std::string& picture, int tag,
                                 const engine::Vec2& at, int z,
                                 const engine::MenuItem::Callback& callback) {
  engine::MenuItemImage* item = engine::MenuItemImage::create(picture, picture, callback);
  if (!item) return nullptr;
  item->setTag(tag);
  engine::Menu* menu = engine::Menu::createWithItem(item);
  menu->setPosition(at);
  parent->addChild(menu, z);
  return item;
}

// Gives 0 for a sender that isn't a node. As a size that matches no button, but as a colour it is
// the first palette entry.
int tagOf(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  return node ? node->getTag() : 0;
}

}  // namespace

popup_tool* popup_tool::create() {
  popup_tool* picker = engine::createRetained<popup_tool>();
  if (picker) s_open = picker;
  return picker;
}

popup_tool* popup_tool::openPicker() {
  return s_open;
}

popup_tool::~popup_tool() {
  engine::log("popup_tool::~popup_tool()");
  if (s_open == this) s_open = nullptr;
}

bool popup_tool::init() {
  // The scene is remembered here and used only in show(), so show() has to be called while that
  // scene still exists.
  runningScene = engine::Director::getInstance()->getRunningScene();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchOneByOne::createFor(this, true), this);
  return true;
}

void popup_tool::show() {
  const engine::Size window = engine::Director::getInstance()->getWinSize();
  page_draw* page = page_draw::sharedpage_draw();

  panel = engine::Sprite::create("img/draw/draw_brush_popup.png");
  // An empty sprite stands in for a missing picture, so the layout below can use panel without
  // null checks.
  if (!panel) panel = engine::Sprite::create();
  panel->setPosition(engine::Vec2(window.width / 2, window.height / 2 + 50.f));
  addChild(panel, 1);
  const float pw = panel->getContentSize().width;
  const float ph = panel->getContentSize().height;

  colorStrip = addSprite(panel, "img/draw/popup_brush_bg.png", {pw / 2, ph / 2 + 190.f}, 1);
  const float sizeX[3] = {pw / 2 - 180.f, pw / 2 + 10.f, pw / 2 + 220.f};
  const float rowY = ph / 2 + 110.f;
  for (int i = 0; i < 3; ++i) {
    checks[i] = addSprite(panel, "img/draw/btn_check.png", {sizeX[i], rowY}, 2);
  }
  for (int i = 0; i < 3; ++i) {
    char button[64];
    char picture[64];
    std::snprintf(button, sizeof button, "img/draw/brush%d.png", i + 1);
    std::snprintf(picture, sizeof picture, "img/draw/brush_%db.png", i + 1);
    // Size buttons carry tags 1 to 3, the very values stored in brushSize, so 0 can mean that no
    // size is marked.
    sizeButtons[i] = addButton(panel, button, i + 1, {sizeX[i], rowY}, 11,
                               [this](engine::Ref* s) { callBackBrush(s); });
    // The middle picture sits 2 points right of its button.
    const float pictureX = i == 1 ? sizeX[i] + 2.f : sizeX[i];
    sizePictures[i] = addSprite(panel, picture, {pictureX, rowY}, 2);
  }
  // Opens with the current brush marked. Without a drawing page no size is checked and colour 1 is
  // used for the tint.
  markSize(page ? page->brushSize : 0);
  tintWith(page ? page->brushColor : 1);

  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 8; ++i) {
      // Tags run from 0 to 15 but picture names from 1 to 16. Row 1, column 2 gives tag 1 * 8 + 2
      // = 10 and c_11.png, placed at x = pw / 2 - 280 + 170 = pw / 2 - 110.
      const int tag = row * 8 + i;
      char picture[64];
      std::snprintf(picture, sizeof picture, "img/draw/brush_color/c_%d.png", tag + 1);
      addButton(panel, picture, tag,
                {pw / 2 - 280.f + 85.f * i, row == 0 ? ph / 2 - 40.f : ph / 2 - 170.f}, 10,
                [this](engine::Ref* s) { callBackColor(s); });
    }
  }

  panel->setScale(0.5f);
  panel->setOpacity(0);
  panel->runAction(
      engine::Spawn::create(engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, 1.0f)),
                            engine::FadeIn::create(0.3f)));
  if (runningScene) runningScene->addChild(this, kTopZOrder);
}

// Call this once per picker, and use nothing of the picker afterwards. release() comes last
// because it gives up the reference taken by create(), and with the parent's reference already
// gone the object may be destroyed there.
void popup_tool::dismiss() {
  if (s_open == this) s_open = nullptr;
  removeAllChildrenWithCleanup(true);
  panel = nullptr;
  colorStrip = nullptr;
  sizePictures.fill(nullptr);
  checks.fill(nullptr);
  sizeButtons.fill(nullptr);
  removeFromParentAndCleanup(true);
  release();
}

// Returning true claims the touch, which a one-by-one listener needs in order to get the matching
// onTouchEnded().
bool popup_tool::onTouchBegan(engine::Touch*, engine::Event*) {
  return true;
}

void popup_tool::onTouchMoved(engine::Touch*, engine::Event*) {}

void popup_tool::onTouchEnded(engine::Touch* touch, engine::Event*) {
  if (!panel) return;
  // The panel's bounding box is in its parent's coordinates, and the parent is this picker, so the
  // touch is converted into the picker's space before the test.
  const engine::Vec2 at = convertToNodeSpace(touch->getLocation());
  if (!panel->getBoundingBox().containsPoint(at)) dismiss();
}

void popup_tool::callBackBrush(engine::Ref* sender) {
  engine::AudioEngine::getInstance()->playEffect(kPopSound, false, 1.f, 0.f, 1.f);
  page_draw* page = page_draw::sharedpage_draw();
  // With no drawing page there is nowhere to store the choice, so only the sound is played and the
  // marks stay as they were.
  if (!page) return;
  page->brushSize = tagOf(sender);
  markSize(page->brushSize);
  engine::log(" _page_draw->brushSize [%d]", page->brushSize);
}

void popup_tool::callBackColor(engine::Ref* sender) {
  engine::AudioEngine::getInstance()->playEffect(kPopSound, false, 1.f, 0.f, 1.f);
  page_draw* page = page_draw::sharedpage_draw();
  if (!page) return;
  page->brushColor = tagOf(sender);
  tintWith(page->brushColor);
  engine::log(" _page_draw->brushColor [%d]", page->brushColor);
}

// Shows one check at most: size 2 leaves only checks[1] visible, and 0 hides all three.
void popup_tool::markSize(int size) {
  for (int i = 0; i < 3; ++i) {
    if (checks[i]) checks[i]->setVisible(size == i + 1);
  }
}

void popup_tool::tintWith(int color) {
  // Guards the palette lookup; a colour outside 0 to 15 leaves the present tint in place.
  if (color < 0 || color > 15) return;
  const engine::Color3B tint = paletteColors[color];
  if (colorStrip) colorStrip->setColor(tint);
  for (engine::Sprite* picture : sizePictures) {
    if (picture) picture->setColor(tint);
  }
}
