#pragma once
// The picture detail view: a gallery picture that belongs to no story page, shown enlarged over
// the whole screen with its date and award, a camera button and either the heart button with the
// uploader's avatar and flag (another child's picture) or the trash button (an own picture). It
// follows the popup contract: create() holds the opener's reference, show() puts it on the
// running scene, dismiss() drops it; it refuses to close while an exchange runs.

#include <string>

#include "frame/CloudPictureLayer.h"

namespace engine {
class Event;
class Menu;
class MenuItemImage;
class RenderTexture;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class cloud_obj_view : public CloudPictureLayer {
 public:
  static cloud_obj_view* create();

  cloud_obj_view();
  ~cloud_obj_view() override;
  bool init() override;
  void onExit() override;

  // Builds the content from the record and slides the view in from the top.
  void show();
  // Refused while isPopup is set; otherwise removes the view and drops the opener's reference.
  void dismiss();

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  void cloud_obj_view_onClickOk(engine::Ref* sender);
  void callbackCamera(engine::Ref* sender);
  void onCaptureSaved(engine::RenderTexture* target, const std::string& path);
  void callbackuserList(engine::Ref* sender);
  void callbackHeart(engine::Ref* sender);

  int isOwnPicture = 0;  // 1: opened from the own-pictures list
  int awardNumber = 0;
  engine::Sprite* pictureSprite = nullptr;
  engine::Sprite* bgSprite = nullptr;
  engine::Sprite* eyeSprite = nullptr;
  engine::Sprite* noseSprite = nullptr;
  engine::Sprite* mouthSprite = nullptr;
  engine::Sprite* faceSprite = nullptr;
  engine::Menu* avatarMenu = nullptr;
  engine::MenuItemImage* closeItem = nullptr;
  engine::MenuItemImage* cameraItem = nullptr;
  engine::MenuItemImage* heartItem = nullptr;
  engine::MenuItemImage* avatarItem = nullptr;
  engine::MenuItemImage* trashItem = nullptr;
  engine::MenuItemImage* awardItem = nullptr;
  engine::Scene* hostScene = nullptr;

 protected:
  // A deleted picture's view closes itself.
  void afterDelete() override;

 private:
  void setSnapshotControlsVisible(bool visible);
  // Frees the children and forgets every pointer to them.
  void removeChildren();
  void releaseOpener();

  bool holdsOpener_ = true;   // the opener's reference, which dismiss() drops
  bool closeInTree_ = false;  // closeItem has joined the view's menu
};
