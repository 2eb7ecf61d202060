#pragma once
// What the two corner promotion buttons share: a layer with one app icon that slides up into
// the bottom-left corner a second after it is made and opens its board when tapped.

#include <string>

#include "core/HeldPopups.h"
#include "engine/scene/Layer.h"

namespace engine {
class MenuItemImage;
class Ref;
}  // namespace engine

class CornerPromotion : public engine::Layer {
 public:
  // Where the icon's menu stands (below the bottom edge) and how it slides up.
  static constexpr float kStartX = 90.f;
  static constexpr float kStartY = -110.f;

  void onEnter() override;
  void onExit() override;

  // The icon's tap: the button sound, then the board.
  void callbackapp(engine::Ref* sender);

  engine::MenuItemImage* iconItem() const { return icon_; }

 protected:
  // Builds the icon of picture number `iconNumber` and starts its slide.
  bool initWithIcon(int iconNumber);
  // The class's name, for its stage-entry log line.
  virtual const char* logName() const = 0;
  // Makes and shows the board the icon opens; null when it cannot be made.
  virtual PopupFrame* openBoard() = 0;

 private:
  engine::MenuItemImage* icon_ = nullptr;  // owned by the scene graph
  // The board this button opened, while it is up: it holds its creator's reference, and the
  // screen under it can still leave by its back key.
  HeldPopups boards_;
};
