#pragma once
// What the seven modal popups share: the creator holds the one reference, show() adds the popup
// above everything in the scene it was created in, a swallowing touch listener takes every
// touch while it is up, and dismiss() removes it and drops the creator's reference.

#include <functional>
#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {
class Event;
class LayerColor;
class MenuItemImage;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class PopupFrame : public engine::Layer {
 public:
  // The picture every popup falls back to when its own file is missing.
  static constexpr const char* kBlankPicture = "img/dummy/blank.png";
  // Above every other child of the scene.
  static constexpr int kTopZOrder = 2147483647;

  bool init() override;

  // Builds the content and adds the popup to the scene it was created in.
  virtual void show() = 0;
  // Removes the popup and its children and drops the creator's reference; the popup is gone
  // when this returns.
  virtual void dismiss();
  // Called once by dismiss(), before the popup drops its creator's reference; empty clears it.
  void setDismissHandler(std::function<void(PopupFrame*)> handler);

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  engine::Scene* getCreationScene() const { return creationScene_; }

  // A sprite of `file`, else of the blank picture; null only when neither loads.
  static engine::Sprite* spriteOrBlank(const std::string& file);
  // An image button with `file` as both pictures, else the blank picture; null when neither.
  static engine::MenuItemImage* buttonOrBlank(const std::string& file,
                                              const engine::MenuItem::Callback& callback);
  // Black at `alpha`, the size of the window.
  static engine::LayerColor* darkLayer(uint8_t alpha);
  // Scale 0.5 and transparent, then 0.3 s to full size (back-out) while fading in.
  static void popIn(engine::Node* node);
  // From where it stands to the window centre in 0.5 s with bounce-out.
  static void dropIn(engine::Node* node);

 protected:
  PopupFrame() = default;
  // Adds the popup to its creation scene above everything (the last step of every show()).
  void addToCreationScene();

  engine::Scene* creationScene_ = nullptr;  // not owned; the creator shows in the same frame

 private:
  std::function<void(PopupFrame*)> dismissHandler_;
};
