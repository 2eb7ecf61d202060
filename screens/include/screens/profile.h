#pragma once
// The avatar editor: the child builds a face from four numbered parts (eye, nose, mouth, face)
// by tapping them, rolls all four at random, chooses a country flag and saves, which moves on
// to my planet. Saving is the only way out.

#include <vector>

#include "core/AvatarParts.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Menu;
class MenuItemImage;
class Ref;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class profile : public engine::Layer {
 public:
  static constexpr const char* kSheet = "img/sheet/profiles.plist";

  static profile* create();
  static engine::Scene* createScene();
  // The live editor, or null while none is on the stage.
  static profile* sharedprofile();

  ~profile() override;
  void onEnter() override;
  void onExit() override;
  bool init() override;
  // A touch in a part's band advances that part; the other two handlers do nothing.
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  // Rebuilds the flag button from the stored "nation"; the flag chooser calls it.
  void resetNation();
  void createBG();
  void setEye();
  void setNose();
  void setMouth();
  void setFace();
  void callBackRandom(engine::Ref* sender);
  void setRandom();
  void callBackSave(engine::Ref* sender);
  void callBackFlag(engine::Ref* sender);

  // The part whose band holds the screen point, for a screen of width w; false for none.
  static bool partAt(const engine::Vec2& point, float w, AvatarParts::Part& part);

  engine::Size visibleSize;
  int eyeNumber = 1;
  int noseNumber = 1;
  int mouthNumber = 1;
  int faceNumber = 1;
  engine::Sprite* eyeSprite = nullptr;
  engine::Sprite* noseSprite = nullptr;
  engine::Sprite* mouthSprite = nullptr;
  engine::Sprite* faceSprite = nullptr;
  engine::Sprite* lineSprite = nullptr;
  engine::Menu* randomMenu = nullptr;
  int isBusy = 0;  // 1 while the random roll or the save runs
  engine::Menu* flagMenu = nullptr;
  engine::MenuItemImage* saveItem = nullptr;

 private:
  void addFlagButton();
  // Advances one part by one, back to 1 after its last number.
  void advance(AvatarParts::Part part);
  int& numberOf(AvatarParts::Part part);
  engine::Sprite*& spriteOf(AvatarParts::Part part);
  // Shows the frame of each part's number.
  void showParts();
};
