#pragma once
// The overlay of a story page opened above a gallery list (cloud mode). So far it carries what
// the page frame needs: its creation, the live-overlay accessor, the record members the gallery
// fills, the trash button and the hiding of its controls around a page snapshot. The heart
// exchange, the author list and the deletion come with the gallery.

#include <cstdint>
#include <string>

#include "core/popup_message_Delegate.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Menu;
class MenuItemImage;
class Node;
}  // namespace engine

class popup_auto;

class page_ui_cloud : public engine::Layer, public popup_message_Delegate {
 public:
  static page_ui_cloud* create();
  // The live overlay, or null; set by the set-up, cleared when it leaves the stage.
  static page_ui_cloud* sharedpage_ui_cloud();

  ~page_ui_cloud() override;
  bool init() override;
  void onExit() override;

  // Hides the controls that must not show in a page snapshot: the trash button when the
  // own-pictures list is live, else the heart count and heart button; the date label always.
  void hiddenUI();
  // Shows again what hiddenUI() hides, chosen by the same test.
  void showUI();

  void popup_message_onClickOk(popup_message* popup, int index) override;
  void popup_message_onClickCancel(popup_message* popup, int index) override;

  engine::Size visibleSize;

  // The shown picture's record, written by the gallery right after the page is made.
  std::string week;
  std::string award;
  std::string userid;
  std::string filename;
  std::string fileurl;
  int pageIdx = 0;
  int heart = 0;
  int64_t fileDate = 0;  // yyMMddHHmm does not fit 32 bits
  int nation = 0;
  int profile1 = 0;
  int profile2 = 0;
  int profile3 = 0;
  int profile4 = 0;
  int status = 0;  // heart exchange step, 0 idle
  int currentHeart = 0;
  int tileIndex = 0;  // 0 to 8 on the gallery's current page
  int deleteStep = 0;
  bool alreadyGive = false;
  bool isPopup = false;
  popup_auto* _popup_auto = nullptr;

  // Controls; null until made (the heart controls and the date come with the record).
  engine::MenuItemImage* trashButton = nullptr;
  engine::Node* heartButton = nullptr;
  engine::Node* heartLabel = nullptr;
  engine::Node* dateLabel = nullptr;

 private:
  void setSnapshotControlsVisible(bool visible);
};
