#pragma once
// The promoted app's full-screen poster: it bounces down from above, and every touch that does
// not begin on its close button asks the Java activity to open the app. A modal board that
// holds its creator's reference until it is closed.

#include "core/PopupFrame.h"

namespace engine {
class Sprite;
}

class tavik_detail : public PopupFrame {
 public:
  static tavik_detail* create();
  ~tavik_detail() override;
  bool init() override;
  void show() override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  void tavik_detail_onClose(engine::Ref* sender);

  engine::Scene* hostScene() const { return getCreationScene(); }
  engine::Sprite* posterSprite = nullptr;
};
