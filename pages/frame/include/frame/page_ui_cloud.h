#pragma once
// The overlay of a story page opened above a gallery list (cloud mode): who made the picture
// (the uploader's avatar and flag on the author button, which opens the uploader's list), when
// (the date), its hearts (the heart button starts a heart exchange) and its award (the prize
// popup); over the own-pictures list only the date, the award and the trash button.

#include "frame/CloudPictureLayer.h"

namespace engine {
class Menu;
class Node;
class Sprite;
}  // namespace engine

class page_ui_cloud : public CloudPictureLayer {
 public:
  static page_ui_cloud* create();
  // The live overlay, or null; set by the set-up, cleared when it leaves the stage.
  static page_ui_cloud* sharedpage_ui_cloud();

  page_ui_cloud();
  ~page_ui_cloud() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;

  // The full overlay from the record: heart button and count, author button with flag and
  // face, date and award. Called once by the opening list after it wrote the record.
  void createLike();
  // The own picture's overlay: the date and the award only.
  void CreatDate();

  // Hides the controls that must not show in a page snapshot: the trash button when the
  // own-pictures list is live, else the heart count and heart button; the date label always.
  void hiddenUI();
  // Shows again what hiddenUI() hides, chosen by the same test.
  void showUI();

  // The heart button: refused for an own picture, while a prize or capture popup is up and
  // once spent; otherwise the heart exchange.
  void callBackHeart(engine::Ref* sender);
  // The author button: the uploader's list slides over the gallery and the page goes.
  void callbackuserList(engine::Ref* sender);

  // The overlay's names for the exchange's step and wait popup.
  int& status = heartStep;
  popup_auto*& _popup_auto = waitPopup;
  int deleteStep = 0;

  engine::MenuItemImage* trashButton = nullptr;  // over the own-pictures list only
  engine::MenuItemImage* heartButton = nullptr;
  engine::Menu* authorMenu = nullptr;
  engine::MenuItemImage* authorButton = nullptr;
  engine::Sprite* flagSprite = nullptr;
  engine::Sprite* eyeSprite = nullptr;
  engine::Sprite* noseSprite = nullptr;
  engine::Sprite* mouthSprite = nullptr;
  engine::Sprite* faceSprite = nullptr;

 protected:
  // Counts the heart given on this device: "sendheart" and the time of the change.
  void afterHeartGiven() override;

 private:
  void setSnapshotControlsVisible(bool visible);
  void buildDateAndAward();
};
