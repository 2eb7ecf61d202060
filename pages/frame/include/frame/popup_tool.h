#pragma once
// The brush picker: a modal panel above the drawing page with three brush sizes and the 16
// palette colours; each tap writes straight into the live drawing page, and a touch that ends
// outside the panel closes it.

#include <array>

#include "engine/scene/Layer.h"

namespace engine {
class Event;
class MenuItemImage;
class Ref;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class popup_tool : public engine::Layer {
 public:
  // A new picker holding its creator's one reference, or null.
  static popup_tool* create();
  // The picker that is open, or null; the drawing page closes it when it leaves the stage, so
  // no picker outlives the page it writes into.
  static popup_tool* openPicker();

  ~popup_tool() override;
  bool init() override;

  // Builds the panel from the drawing page's current choice and adds the picker to the scene.
  void show();
  // Removes the picker and drops the creator's reference, which destroys it.
  void dismiss();

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  void callBackBrush(engine::Ref* sender);
  void callBackColor(engine::Ref* sender);

  engine::Sprite* getPanel() const { return panel; }
  engine::Sprite* getCheckMark(int size) const { return checks.at(size - 1); }
  engine::Sprite* getColorStrip() const { return colorStrip; }
  engine::Sprite* getSizePicture(int size) const { return sizePictures.at(size - 1); }

 private:
  void markSize(int size);
  void tintWith(int color);

  engine::Scene* runningScene = nullptr;  // the scene show() adds the picker to; not owned
  engine::Sprite* panel = nullptr;
  engine::Sprite* colorStrip = nullptr;
  std::array<engine::Sprite*, 3> sizePictures{};
  std::array<engine::Sprite*, 3> checks{};
  std::array<engine::MenuItemImage*, 3> sizeButtons{};
};
